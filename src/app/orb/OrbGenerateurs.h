#pragma once

#include "orb/OrbFrame.h"

#include <QHash>
#include <QList>
#include <QString>

// The orb's frame generators: each a pure function of the nominal box edge S (64 or 20), the
// animation time t (already at the preset's pace) and its parameters. A missing parameter
// takes the generator's own default; counts drop their fraction, and a count that is
// negative, not finite or beyond a whole number counts as 0.
using OrbOpts = QHash<QString, double>;

namespace OrbGenerateurs {

OrbFrame frameOrbits(double S, double t, const OrbOpts &opts);
OrbFrame frameGlobe(double S, double t, const OrbOpts &opts);
OrbFrame frameRubik(double S, double t, const OrbOpts &opts);
OrbFrame frameWave(double S, double t, const OrbOpts &opts);
OrbFrame frameWeb(double S, double t, const OrbOpts &opts);
OrbFrame frameBraid(double S, double t, const OrbOpts &opts);
// Both the ribbon and, with "faceOn" set and not 0, the ring.
OrbFrame frameRibbon(double S, double t, const OrbOpts &opts);
OrbFrame frameMorph(double S, double t, const OrbOpts &opts);

// The cube's scramble: the moves, and where the animation stands among them at t.
namespace Cube {
struct Move {
    int axis = 0; // 0 = x, 1 = y, 2 = z
    double lo = 0, hi = 0, ang = 0;
    bool operator==(const Move &) const = default;
};
struct SolveCycle {
    QList<double> progress;
    int active = -1;
    bool operator==(const SolveCycle &) const = default;
};
QList<Move> makeMoves(int n);
SolveCycle solveCycle(double t, int n, double step, double pause);
} // namespace Cube

// The morph's outlines, as fractions of the box edge centred on 0, y downward.
namespace Morph {
struct PolyPath {
    QList<std::array<double, 2>> verts;
    QList<double> segLengths;
    double total = 0;
    std::array<double, 2> point(double u) const;
};
const PolyPath &triangle();
const PolyPath &square();
} // namespace Morph

} // namespace OrbGenerateurs
