#pragma once

#include "kit/theme/SegmentTrace.h"

#include <QList>

// Elliptical arcs as cubic curves, a quarter turn at most each.
namespace Arc {

// Endpoint parameters as path data writes them; radii may be negative, rotation in degrees.
// A zero or missing radius, or equal end points, gives a straight line.
QList<SegmentTrace> enCubiques(PointTrace de, PointTrace vers, double rx, double ry, double rotation,
                               bool grandArc, bool balayage);

} // namespace Arc
