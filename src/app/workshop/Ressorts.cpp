#include "workshop/Ressorts.h"

#include <cmath>
#include <numbers>

namespace Ressorts {

namespace {

double omega(Ressort r) { return 2 * std::numbers::pi / (r.reponseMs / 1000.0); }
double zeta(Ressort r) { return std::clamp(r.amortissementCentiemes / 100.0, 0.01, 1.0); }

// A custom easing curve is a plain function: one instance per spring the views use.
template <int R, int Z>
qreal suivre(qreal p)
{
    if (p >= 1)
        return 1;
    static constexpr Ressort r{R, Z};
    static const double secondes = duree(r) / 1000.0;
    return position(r, p * secondes);
}

struct Entree {
    Ressort r;
    QEasingCurve::EasingFunction f;
};
constexpr Entree connus[] = {
    {{400, 82}, &suivre<400, 82>}, {{400, 85}, &suivre<400, 85>}, {{800, 80}, &suivre<800, 80>},
    {{280, 50}, &suivre<280, 50>}, {{340, 72}, &suivre<340, 72>}, {{450, 85}, &suivre<450, 85>},
};

} // namespace

double position(Ressort r, double t)
{
    if (t <= 0)
        return 0;
    const double w = omega(r), z = zeta(r);
    if (z >= 1)
        return 1 - std::exp(-w * t) * (1 + w * t);
    const double wd = w * std::sqrt(1 - z * z);
    return 1 - std::exp(-z * w * t) * (std::cos(wd * t) + z * w / wd * std::sin(wd * t));
}

int duree(Ressort r)
{
    // The swing's envelope, amplitude included: past it the curve never strays further.
    const double w = omega(r), z = zeta(r);
    const auto enveloppe = [&](double t) {
        return z >= 1 ? std::exp(-w * t) * (1 + w * t) : std::exp(-z * w * t) / std::sqrt(1 - z * z);
    };
    int ms = 1;
    while (enveloppe(ms / 1000.0) > 1e-3 && ms < 60000)
        ++ms;
    return ms;
}

QEasingCurve courbe(Ressort r)
{
    const Entree *choisi = &connus[0];
    for (const Entree &e : connus)
        if (std::abs(e.r.reponseMs - r.reponseMs) + std::abs(e.r.amortissementCentiemes - r.amortissementCentiemes)
            < std::abs(choisi->r.reponseMs - r.reponseMs)
                  + std::abs(choisi->r.amortissementCentiemes - r.amortissementCentiemes))
            choisi = &e;
    QEasingCurve c;
    c.setCustomType(choisi->f);
    return c;
}

} // namespace Ressorts
