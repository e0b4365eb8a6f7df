#pragma once

#include <QEasingCurve>

// Spring animations as easing curves: the step response of a damped oscillator of a given
// response (its undamped period) and damping fraction, played over the time it takes to settle.
namespace Ressorts {

struct Ressort {
    int reponseMs = 400;
    int amortissementCentiemes = 82;
    bool operator==(const Ressort &) const = default;
};

// The springs the views use; any other gives the nearest of them.
QEasingCurve courbe(Ressort r);
// Milliseconds until the oscillation stays within a thousandth of its end.
int duree(Ressort r);
// The oscillator's position at t seconds from rest (0) towards 1.
double position(Ressort r, double t);

} // namespace Ressorts
