#pragma once

#include <QColor>
#include <QQuickItem>

// The working comet's light round a tile's border: a 2-point stroke coloured by a conic
// gradient that turns with `phase` (0 to 1, one lap), over a soft glow of the accent on both
// sides. A shader draws it on a frame of four quads round the border: a new phase changes a few
// numbers on sixteen vertices, and llvmpipe sets up eight triangles a card, where a mesh
// coloured by its vertices needed hundreds (its set-up, not its pixels, was the cost). The
// software renderer runs no shader: there the same light, its glow a blurred shadow of the
// stroke, is painted from masks kept per size on screen.
class TraceComete : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changeTrace)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY changeTrace)
    Q_PROPERTY(double rayon READ rayon WRITE setRayon NOTIFY changeTrace)
public:
    static constexpr double largeurTrait = 2;
    static constexpr double largeurHalo = 7;

    explicit TraceComete(QQuickItem *parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor &v);
    double phase() const { return m_phase; }
    void setPhase(double v);
    double rayon() const { return m_rayon; }
    void setRayon(double v);

signals:
    void changeTrace();

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;

private:
    QColor m_accent = Qt::white;
    double m_phase = 0;
    double m_rayon = 14;
};
