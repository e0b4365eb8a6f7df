#include "kit/theme/Arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Arc {

QList<SegmentTrace> enCubiques(PointTrace de, PointTrace vers, double rx, double ry, double rotation,
                               bool grandArc, bool balayage)
{
    if (rx == 0 || std::isnan(rx) || ry == 0 || std::isnan(ry) || de == vers)
        return {Segments::Ligne{vers}};

    constexpr double pi = std::numbers::pi;
    const double phi = rotation * pi / 180;
    const double c = std::cos(phi);
    const double s = std::sin(phi);

    // Centre parameterisation, following the SVG implementation notes.
    const double dx = (de.x - vers.x) / 2;
    const double dy = (de.y - vers.y) / 2;
    const double xp = c * dx + s * dy;
    const double yp = c * dy - s * dx;

    // Radii too small to join the end points grow just enough.
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1) {
        rx = std::abs(rx) * std::sqrt(lambda);
        ry = std::abs(ry) * std::sqrt(lambda);
    } else {
        rx = std::abs(rx);
        ry = std::abs(ry);
    }

    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double q = (rx2 * ry2 - rx2 * yp * yp - ry2 * xp * xp) / (rx2 * yp * yp + ry2 * xp * xp);
    double m = std::sqrt(std::max(q, 0.0));
    if (grandArc == balayage)
        m = -m;
    const double cxp = m * rx * yp / ry;
    const double cyp = -m * ry * xp / rx;

    const double ux = (xp - cxp) / rx;
    const double uy = (yp - cyp) / ry;
    const double vx = (-xp - cxp) / rx;
    const double vy = (-yp - cyp) / ry;

    const double nu = std::sqrt(ux * ux + uy * uy);
    double theta1 = 0;
    if (nu * nu > 0) {
        theta1 = std::acos(std::clamp(ux / nu, -1.0, 1.0));
        if (uy < 0)
            theta1 = -theta1;
    }

    const double nv = std::sqrt(vx * vx + vy * vy);
    double delta = 0;
    if (nu * nv > 0) {
        delta = std::acos(std::clamp((ux * vx + uy * vy) / (nu * nv), -1.0, 1.0));
        if (ux * vy < uy * vx)
            delta = -delta;
        if (!balayage && delta > 0)
            delta -= 2 * pi;
        else if (balayage && delta < 0)
            delta += 2 * pi;
    }

    const double cx = c * cxp - s * cyp + (de.x + vers.x) / 2;
    const double cy = s * cxp + c * cyp + (de.y + vers.y) / 2;

    // Huge coordinates can overflow to NaN; one piece then, never a wild count.
    const double quarts = std::ceil(std::abs(delta) / (pi / 2));
    const int pieces = std::isfinite(quarts) ? std::max(1, int(quarts)) : 1;
    const double pas = delta / pieces;
    const double k = 4.0 / 3.0 * std::tan(pas / 4);

    auto tangente = [&](double t) {
        return PointTrace{-c * rx * std::sin(t) - s * ry * std::cos(t),
                          -s * rx * std::sin(t) + c * ry * std::cos(t)};
    };

    QList<SegmentTrace> courbes;
    PointTrace p = de; // the first piece starts exactly where the path stands
    double a = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double b = a + pas;
        const PointTrace e{cx + c * rx * std::cos(b) - s * ry * std::sin(b),
                           cy + s * rx * std::cos(b) + c * ry * std::sin(b)};
        const PointTrace ta = tangente(a);
        const PointTrace tb = tangente(b);
        courbes.append(
            Segments::Courbe{e, {p.x + k * ta.x, p.y + k * ta.y}, {e.x - k * tb.x, e.y - k * tb.y}});
        p = e;
        a = b;
    }
    return courbes;
}

} // namespace Arc
