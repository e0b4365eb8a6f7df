#pragma once

#include "drawing/FormeDessin.h"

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
