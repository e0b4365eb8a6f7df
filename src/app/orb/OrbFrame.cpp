#include "orb/OrbFrame.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace OrbMath {

double frac(double x) { return x - std::floor(x); }

double hashD(double p, double q) { return frac(std::sin(p * 12.9898 + q * 78.233) * 43758.5453); }

double vnoise(double x, double y)
{
    const double ix = std::floor(x), iy = std::floor(y);
    const double fx = x - ix, fy = y - iy;
    const double c00 = hashD(ix, iy), c10 = hashD(ix + 1, iy), c01 = hashD(ix, iy + 1), c11 = hashD(ix + 1, iy + 1);
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return c00 + (c10 - c00) * sx + (c01 - c00) * sy + (c00 - c10 - c01 + c11) * sx * sy;
}

std::array<double, 3> fibDir(int i, int n)
{
    const double y = 1 - (i + 0.5) * 2 / n;
    const double rho = std::sqrt(std::max(1 - y * y, 0.0));
    const double theta = i * 2.399963229728653;
    return {std::cos(theta) * rho, y, std::sin(theta) * rho};
}

double angleDelta(double p, double q) { return std::atan2(std::sin(p - q), std::cos(p - q)); }

double lerp(double p, double q, double u) { return p + (q - p) * u; }

double radiusScale(double S, double pow) { return std::pow(S / 300, pow); }

double arrondi(double x) { return std::round(x); }

Vue::Vue(double S_, double k_, double beta, double cosTau, double sinTau)
    : S(S_), k(k_), cb(std::cos(beta)), sb(std::sin(beta)), ct(cosTau), st(sinTau)
{
}

Vue::Point Vue::projeter(double X, double Y, double Z) const
{
    const double x1 = cb * X + sb * Z;
    const double z1 = cb * Z - sb * X;
    const double y2 = ct * Y - st * z1;
    const double depth = st * Y + ct * z1;
    return {S / 2 + k * x1, S / 2 - k * y2, depth};
}

OrbFrame finalizeFrame(QList<Dot> dots, QList<Line> lines, double rMin)
{
    OrbFrame frame;
    frame.dots.reserve(dots.size());
    for (Dot d : dots) {
        // A NaN opacity fails the comparison and goes; a NaN radius becomes rMin.
        if (!(d.a >= 0.02))
            continue;
        d.r = rMin <= d.r ? d.r : rMin;
        frame.dots.append(d);
    }
    std::stable_sort(frame.dots.begin(), frame.dots.end(), [](const Dot &p, const Dot &q) { return p.z < q.z; });
    frame.lines.reserve(lines.size());
    for (const Line &l : lines)
        if (l.a >= 0.02)
            frame.lines.append(l);
    return frame;
}

} // namespace OrbMath
