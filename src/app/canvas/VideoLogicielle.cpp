#include "canvas/VideoLogicielle.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QVideoFrame>
#include <QVideoSink>

VideoLogicielle::VideoLogicielle(QQuickItem *parent) : QQuickItem(parent), m_sink(new QVideoSink(this))
{
    setFlag(ItemHasContents, true);
    // Frames may be handed over on the decoder's thread: they are taken on this item's.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoLogicielle::recevoir);
}

VideoLogicielle::~VideoLogicielle()
{
    // A player losing its sink hands it one last, empty frame: not to this item, half gone by then.
    disconnect(m_sink, nullptr, this, nullptr);
    delete m_sink;
}

QRectF VideoLogicielle::recadrage(QSizeF source, QSizeF zone)
{
    if (source.isEmpty() || zone.isEmpty())
        return {};
    const QSizeF vue = zone.scaled(source, Qt::KeepAspectRatio);
    return QRectF(QPointF((source.width() - vue.width()) / 2, (source.height() - vue.height()) / 2), vue);
}

void VideoLogicielle::recevoir(const QVideoFrame &frame)
{
    // An empty frame (the player stopped or changed its file) keeps the last picture.
    if (!frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    const bool autreTaille = image.size() != m_image.size();
    m_image = image;
    m_nouvelle = true;
    update();
    if (autreTaille)
        emit tailleVideoChanged();
}

void VideoLogicielle::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

QSGNode *VideoLogicielle::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (!w || m_image.isNull() || size().isEmpty()) {
        delete ancien;
        return nullptr;
    }
    auto *noeud = static_cast<QSGImageNode *>(ancien);
    if (!noeud) {
        noeud = w->createImageNode();
        noeud->setOwnsTexture(true);
        noeud->setFiltering(QSGTexture::Linear);
        m_nouvelle = true;
    }
    if (m_nouvelle) {
        noeud->setTexture(w->createTextureFromImage(m_image, QQuickWindow::TextureIsOpaque));
        m_nouvelle = false;
    }
    noeud->setRect(QRectF(QPointF(0, 0), size()));
    noeud->setSourceRect(recadrage(m_image.size(), size()));
    return noeud;
}
