#pragma once

#include <QList>

#include <array>

// One frame of the thinking orb: dots and lines in the S × S box of the orb (origin at the
// top left, y downward), drawn lines first, then dots in order. `white` is the ink level (0 is
// full contrast, 1 the background tone), `a` the opacity, `z` the depth (larger is nearer).
struct Dot {
    double x = 0, y = 0, z = 0, r = 0, white = 0, a = 0;
    bool operator==(const Dot &) const = default;
};

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, white = 0, a = 0, w = 0;
    bool operator==(const Line &) const = default;
};

struct OrbFrame {
    QList<Dot> dots;
    QList<Line> lines;
    bool operator==(const OrbFrame &) const = default;
};

// The small mathematics every frame generator shares. Pure: any thread.
namespace OrbMath {

inline constexpr double pi = 3.14159265358979323846;

double frac(double x);
// frac(sin(p × 12.9898 + q × 78.233) × 43758.5453): the fixed hash behind every "random" choice.
double hashD(double p, double q);
// Smooth two-dimensional value noise in [0, 1), equal to hashD at lattice points.
double vnoise(double x, double y);
// The i-th of n points of a Fibonacci sphere, y vertical.
std::array<double, 3> fibDir(int i, int n);
// p − q wrapped to (−π, π].
double angleDelta(double p, double q);
double lerp(double p, double q, double u);
// (S / 300)^pow: how dot radii follow the box size.
double radiusScale(double S, double pow);
// Rounds to the nearest whole number, halves away from zero.
double arrondi(double x);

// The turntable view: spin β about the vertical axis, tilt τ about the horizontal one, then
// onto the screen around (S/2, S/2) at scale k.
struct Vue {
    double S, k, cb, sb, ct, st;
    Vue(double S, double k, double beta, double cosTau, double sinTau);
    struct Point {
        double x, y, depth;
    };
    Point projeter(double X, double Y, double Z) const;
};

// Drops the dots and lines fainter than 0.02, raises dot radii to rMin and orders the dots
// far to near (stable on equal depths). Lines keep their order and width.
OrbFrame finalizeFrame(QList<Dot> dots, QList<Line> lines, double rMin);

} // namespace OrbMath
