#pragma once

#include "drawing/FormeDessin.h"

#include <QHash>
#include <QPainterPath>
#include <QPen>

class QPainter;

// How a shape turns into pixels: the path stroked for it, the pen, and one pass that paints a
// list of shapes by depth.
namespace TraceDessin {
QPainterPath path(const FormeDessin &forme);
QPen stylo(const FormeDessin &forme);
QFont police(const FormeDessin &forme);
// Paints `formes` in world coordinates on `p` (already transformed), by ascending rank,
// shapes of equal rank in list order; `horsChamp` (in world coordinates) skips what lies
// wholly outside it when it is not empty.
void peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp = {});
} // namespace TraceDessin

// The same painting for a layer that paints frame after frame: a shape's path is built again
// only when the shape changed, so a pan or a zoom strokes without rebuilding thousands of paths.
class PeintreDessin {
public:
    void peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp = {});

private:
    struct Trace {
        FormeDessin forme;
        QPainterPath chemin;
        QRectF boite; // the path's control points grown by the stroke
        QPen stylo;
    };
    QHash<QString, Trace> m_traces;
};
