#pragma once

#include <QColor>

// Programs pick their colours for the dark screen most terminals have: near-white words, pale
// greys. On a light terminal those would vanish into the background, so a colour too close to
// the background it is drawn on is moved away from it, lightness only, until the two stand
// apart by a minimum contrast ratio (as terminals with a "minimum contrast" setting do). On a
// dark background the program's colours are drawn as they are.
namespace ContrasteTerminal {

// WCAG's ratio for text: what a light background asks of every foreground.
inline constexpr double ratioMinimal = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(QRgb couleur);
// (lighter + 0.05) / (darker + 0.05): 1 for two equal colours, 21 for black on white.
double ratio(QRgb a, QRgb b);
// A background whose luminance is above the middle grey's.
bool fondClair(QRgb fond);

// `encre` as drawn on `fond`: unchanged on a dark background or when it already stands out;
// otherwise its lightness moved (towards black, or white when that gets there first) until the
// ratio reaches `minimum`, or as far as it goes.
QRgb lisible(QRgb encre, QRgb fond, double minimum = ratioMinimal);

} // namespace ContrasteTerminal
