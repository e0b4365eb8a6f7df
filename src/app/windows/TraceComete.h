#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>

#include <array>

// The working comet's light round a tile's border: a 2-point stroke coloured by a conic
// gradient that turns with `phase` (0 to 1, one lap), over a soft glow of the accent on both
// sides. On a GPU it is a mesh whose vertex colours follow the gradient, so a new phase only
// recolours a few hundred vertices: no image is painted or blurred per frame.
class TraceComete : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY changeTrace)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY changeTrace)
    Q_PROPERTY(double rayon READ rayon WRITE setRayon NOTIFY changeTrace)
public:
    static constexpr double largeurTrait = 2;
    static constexpr double largeurHalo = 7;
    static constexpr double opaciteHalo = 0.45 * 0.3; // the blurred stroke's shadow, at its peak

    explicit TraceComete(QQuickItem *parent = nullptr);

    QColor accent() const { return m_accent; }
    void setAccent(const QColor &v);
    double phase() const { return m_phase; }
    void setPhase(double v);
    double rayon() const { return m_rayon; }
    void setRayon(double v);

    // Where a point of the border stands in the gradient: 0 to 1 clockwise from the start
    // angle, which turns one lap as the phase goes from 0 to 1.
    static double position(QPointF point, QPointF centre, double phase);
    // The stroke's colour at a position: the accent rising from nothing to a bright head,
    // white at its tip, then nothing.
    static QColor couleur(double position, const QColor &accent);

    // The stroke's middle line, inside a tile of the given size and corner radius, as points
    // with their outward normal, closed (the last point is the first one).
    struct Point {
        QPointF p;
        QPointF normale;
    };
    static QList<Point> ligne(QSizeF taille, double rayon);

    // One cut across the line: its point and normal, and the six colours from the outer glow's
    // edge to the inner one's, premultiplied, eight bits a channel, as the mesh draws them.
    struct Coupe {
        Point point;
        std::array<std::array<int, 4>, 6> teintes;
    };
    static std::array<std::array<int, 4>, 6> teintes(const QColor &trait, const QColor &accent);
    // The cuts the mesh is drawn with: those of the line, less the ones inside a straight run
    // whose colours the pieces on both sides already give within half a level (the faint tail
    // and the dark gap): fewer triangles to set up every frame, the same picture.
    static QList<Coupe> coupes(QSizeF taille, double rayon, double phase, const QColor &accent);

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
