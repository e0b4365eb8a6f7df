#pragma once

#include <QFont>

// The views' sizes are points drawn one pixel each, fractions kept (a 10.5 text is 10.5 pixels
// high before the canvas's own zoom). Qt reads a point size at the screen's logical dots per
// inch, so this is the one place where a view's size becomes Qt's.
namespace Tailles {

// The point size Qt needs for a text of `taille` view points.
double pointsQt(double taille);

// The font at `taille` view points, every other attribute kept.
QFont police(QFont base, double taille);

} // namespace Tailles
