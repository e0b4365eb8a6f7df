#pragma once

#include "kit/theme/MarqueEditeur.h"

#include <QPainterPath>
#include <QRectF>

// A mark fitted into a drawing rectangle, ready to fill (odd-even, so holes stay holes).
namespace FormeMarque {

// Same scale on both axes, centred. A mark inside its design square keeps that square's
// margins; one that pokes out is fitted by its own extent. Unreadable marks give an empty path.
QPainterPath chemin(const MarqueEditeur &marque, const QRectF &rect);

} // namespace FormeMarque
