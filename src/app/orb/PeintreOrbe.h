#pragma once

#include "orb/OrbSpec.h"

#include <QByteArray>
#include <QColor>

#include <optional>

class QPainter;

// How one orb frame is painted: light ink on a dark background or dark ink on a light one,
// nothing behind. Lines first, then dots in the frame's order.
namespace PeintreOrbe {

// The grey of an element of whiteness `white`: clamped to 0…1 (not a number counts as 0),
// inverted for dark, as a level of 0…255.
int gris(double white, bool dark);

// Paints `frame`, whose coordinates are in the S × S box, into a D × D square at the
// painter's origin. `teinte` multiplies every colour (white leaves them as they are).
void peindre(QPainter &p, const OrbFrame &frame, double S, double D, bool dark, const QColor &teinte = Qt::white);

} // namespace PeintreOrbe

// One frame of an orb as a PNG: the frame of time t itself (no pace applied), S × scale pixels
// square, transparent where nothing is drawn. None when the image could not be made.
namespace OrbSnapshot {
std::optional<QByteArray> png(OrbState etat, OrbSize taille, bool dark, double t, double scale);
}
