#pragma once

#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QVideoSink>

class QVideoFrame;

// A player's frames as pictures, for the software renderer: QtMultimedia's VideoOutput draws
// with shaders, so there it shows nothing. The player sends its frames to `sink`; the newest one
// covers the item keeping its proportions, the excess cropped, like the poster under it.
class VideoLogicielle : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QVideoSink *sink READ sink CONSTANT)
    // The frames' size, empty before the first one.
    Q_PROPERTY(QSizeF tailleVideo READ tailleVideo NOTIFY tailleVideoChanged)
public:
    explicit VideoLogicielle(QQuickItem *parent = nullptr);
    ~VideoLogicielle() override;

    QVideoSink *sink() const { return m_sink; }
    QSizeF tailleVideo() const { return m_image.size(); }
    // The part of a picture of size `source` that covers `zone`: its middle, at the zone's
    // proportions.
    static QRectF recadrage(QSizeF source, QSizeF zone);

signals:
    void tailleVideoChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

private:
    void recevoir(const QVideoFrame &frame);

    QVideoSink *m_sink;
    QImage m_image;
    bool m_nouvelle = false;
};
