#include "orb/OrbGenerateurs.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace OrbGenerateurs;
using OrbMath::pi;

namespace {

Dot point(double z, double a = 1, double r = 1) { return Dot{0, 0, z, r, 0.5, a}; }

TEST(FinitionOrbe, DropsFaintElementsRaisesSmallDotsAndOrdersFarToNear)
{
    const OrbFrame f = OrbMath::finalizeFrame(
        {point(0.5, 1, 0.1), point(-0.2, 1, 0.5), point(0.5, 0.02, std::nan("")), point(0.1, 0.0199),
         point(0.0, std::nan(""))},
        {Line{0, 0, 1, 1, 0, 0.01, 1}, Line{1, 0, 0, 1, 0, 0.5, 0.1}, Line{2, 0, 0, 2, 0, 0.02, 3}}, 0.3);
    ASSERT_EQ(f.dots.size(), 3);
    // Stable on equal depths: the first 0.5 dot before the second.
    EXPECT_EQ(f.dots[0].z, -0.2);
    EXPECT_EQ(f.dots[0].r, 0.5);
    EXPECT_EQ(f.dots[1].r, 0.3);
    EXPECT_EQ(f.dots[1].a, 1);
    EXPECT_EQ(f.dots[2].a, 0.02);
    EXPECT_EQ(f.dots[2].r, 0.3);
    // Lines keep their order and their width, however thin.
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_EQ(f.lines[0].x1, 1);
    EXPECT_EQ(f.lines[0].w, 0.1);
    EXPECT_EQ(f.lines[1].x1, 2);
    EXPECT_EQ(OrbMath::finalizeFrame({}, {}, 0.3), OrbFrame{});
}

TEST(FinitionOrbe, SharedFunctionsHoldTheirDefiningValues)
{
    EXPECT_EQ(OrbMath::hashD(0, 0), 0);
    EXPECT_EQ(OrbMath::frac(-0.25), 0.75);
    EXPECT_NEAR(OrbMath::angleDelta(3 * pi / 2, 0), -pi / 2, 1e-12);
    EXPECT_NEAR(OrbMath::vnoise(2, 3), OrbMath::hashD(2, 3), 1e-12);
    // Continuous across a lattice line.
    EXPECT_NEAR(OrbMath::vnoise(2.9999999, 3.4), OrbMath::vnoise(3.0, 3.4), 1e-5);
    const auto f01 = OrbMath::fibDir(0, 1);
    EXPECT_NEAR(f01[0], 1, 1e-12);
    EXPECT_NEAR(f01[1], 0, 1e-12);
    EXPECT_NEAR(f01[2], 0, 1e-12);
    EXPECT_NEAR(OrbMath::fibDir(0, 2)[1], 0.5, 1e-12);
}

TEST(OrbitesOrbe, NoOrbitDrawsNothingAndNoParticleLeavesTheTrails)
{
    EXPECT_TRUE(frameOrbits(64, 1, {{"orbitN", 0}}).dots.isEmpty());
    const OrbFrame traines = frameOrbits(64, 1, {{"orbitN", 2}, {"ghostN", 10}, {"particles", 0}});
    ASSERT_EQ(traines.dots.size(), 20);
    for (const Dot &d : traines.dots)
        EXPECT_EQ(d.white, 0.72);
}

TEST(OrbitesOrbe, AnOrbitKeepsItsPlaneAndRadiusAtEveryMoment)
{
    // With no spin left (the time only turns the particles and the turntable), the trail of
    // one orbit lies at the same distance from the centre at two moments in the same plane.
    const OrbOpts o{{"orbitN", 1}, {"ghostN", 16}, {"particles", 0}};
    const auto rayons = [&](double t) {
        QList<double> r;
        const OrbFrame f = frameOrbits(64, t, o);
        for (const Dot &d : f.dots)
            r << std::hypot(d.x - 32, d.y - 32);
        std::sort(r.begin(), r.end());
        return r;
    };
    // The spin is 0.12 t: a whole turn later, the same picture.
    const QList<double> a = rayons(0), b = rayons(2 * pi / 0.12);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9);
}

TEST(GlobeOrbe, PolesAreSingleDotsAndAnOddRingCountHasNoEquator)
{
    const OrbFrame f = frameGlobe(64, 0, {{"latRings", 11}, {"lonDensity", 29}});
    // Rings i = 0 … 11: c = rounded(29 |cos λ|), 1 at the poles.
    qsizetype attendu = 0;
    for (int i = 0; i <= 11; ++i) {
        const double c = std::round(29 * std::abs(std::cos(pi * i / 11 - pi / 2)));
        attendu += c < 2 ? 1 : qsizetype(c);
    }
    EXPECT_EQ(f.dots.size(), attendu);
    EXPECT_EQ(std::round(29 * std::cos(pi / 22)), 29);
    // Default dimBase 1: every dot fully opaque.
    for (const Dot &d : f.dots)
        EXPECT_EQ(d.a, 1);
}

TEST(GlobeOrbe, TheBeamRunsAtTheScanRateItIsGiven)
{
    // A dot stands under the beam where 0.5 t + φ equals the beam phase: it is the biggest.
    // With the phase at 1.7 t (no "scanMul") and at 5.396 t ("scanMul" 4.08), the brightest
    // longitude at a moment differs accordingly; the globe is the same otherwise.
    const auto grosMax = [](const OrbOpts &o, double t) {
        const OrbFrame f = frameGlobe(64, t, o);
        double r = 0;
        for (const Dot &d : f.dots)
            r = std::max(r, d.r);
        return r;
    };
    const OrbOpts sans{{"rBoost", 5}}, avec{{"rBoost", 5}, {"scanMul", 4.08}};
    EXPECT_EQ(grosMax(sans, 0), grosMax(avec, 0));
    EXPECT_NE(grosMax(sans, 1.3), grosMax(avec, 1.3));
}

TEST(CubeOrbe, TheSolveCycleScramblesThenUndoesItsMoves)
{
    struct Cas {
        double t;
        QList<double> progress;
        int active;
    };
    const Cas cas[] = {
        {0.21, {0.97668, 0, 0, 0, 0}, 0}, {0.3, {1, 0, 0, 0, 0}, 0},  {2.2, {1, 1, 1, 1, 0.28732}, 4},
        {4.3, {0, 0, 0, 0, 0}, -1},       {5.61, {0.97668, 0, 0, 0, 0}, 0},
        // Before the clock's start it cycles the same way.
        {0.21 - 5.4, {0.97668, 0, 0, 0, 0}, 0},
    };
    for (const Cas &c : cas) {
        const Cube::SolveCycle s = Cube::solveCycle(c.t, 5, 0.42, 1.2);
        EXPECT_EQ(s.active, c.active) << c.t;
        ASSERT_EQ(s.progress.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(s.progress[i], c.progress[i], 1e-4) << c.t << " move " << i;
    }
    EXPECT_EQ(Cube::solveCycle(3, 0, 0.42, 1.2), (Cube::SolveCycle{{}, -1}));
}

TEST(CubeOrbe, MovesAreFixedAndALongerListStartsWithAShorterOne)
{
    const QList<Cube::Move> cinq = Cube::makeMoves(5), quatorze = Cube::makeMoves(14);
    EXPECT_EQ(cinq, Cube::makeMoves(5));
    EXPECT_EQ(quatorze.mid(0, 5), cinq);
    for (const Cube::Move &m : quatorze) {
        EXPECT_GE(m.axis, 0);
        EXPECT_LE(m.axis, 2);
        EXPECT_EQ(m.hi - m.lo, 0.5);
        EXPECT_EQ(std::abs(m.ang), pi / 2);
    }
}

TEST(CubeOrbe, AtRestTheSphereIsTheGlobesDottedSphere)
{
    // t = 4.3 of a 5-move cycle rests: nothing turns, no dot is active, every dot a = 1.
    const OrbFrame f = frameRubik(64, 4.3, {{"moveCount", 5}, {"latRings", 6}, {"lonDensity", 12}});
    for (const Dot &d : f.dots)
        EXPECT_NEAR(d.white, 0.62 - (d.z + 1) / 2 * 0.54, 1e-12);
}

TEST(VagueOrbe, AtTimeZeroEachRingTakesItsWaveValue)
{
    // One dot per ring: the ring's radius shows its wave value.
    const double S = 64, U = S / 2 * 0.874;
    const OrbFrame f = frameWave(S, 0, {{"rings", 4}, {"lonDensity", 1}});
    ASSERT_EQ(f.dots.size(), 5);
    QList<double> distances;
    for (const Dot &d : f.dots)
        distances << std::hypot(d.x - S / 2, d.y - S / 2, d.z);
    std::sort(distances.begin(), distances.end());
    QList<double> attendues;
    for (int i = 0; i <= 4; ++i)
        attendues << U * (0.88 + 0.105 * (0.62 * std::sin(-0.52 * i) + 0.38 * std::sin(0.83 * i)));
    std::sort(attendues.begin(), attendues.end());
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(distances[i], attendues[i], 1e-9);
}

TEST(ToileOrbe, NoNodeDrawsNothingAndLinksFollowThePairs)
{
    const OrbFrame vide = frameWeb(64, 3, {{"nodeN", 0}, {"signals", 7}});
    EXPECT_TRUE(vide.dots.isEmpty());
    EXPECT_TRUE(vide.lines.isEmpty());
    // Every pair is closer than 2.1 on the unit sphere: the links list (0,1), (0,2), (1,2).
    const OrbFrame trois = frameWeb(64, 1, {{"nodeN", 3}, {"signals", 0}, {"thr", 2.1}});
    ASSERT_EQ(trois.lines.size(), 3);
    const auto noeud = [&](int i) { return std::pair{trois.dots[i].x, trois.dots[i].y}; };
    // The node dots are sorted by depth: find each line's ends among them.
    for (const Line &l : trois.lines) {
        bool debut = false, fin = false;
        for (int i = 0; i < 3; ++i) {
            debut |= noeud(i) == std::pair{l.x1, l.y1};
            fin |= noeud(i) == std::pair{l.x2, l.y2};
        }
        EXPECT_TRUE(debut && fin);
    }
    EXPECT_EQ(std::pair(trois.lines[0].x1, trois.lines[0].y1), std::pair(trois.lines[1].x1, trois.lines[1].y1));
    // Nodes exactly "thr" apart are not linked: with a threshold of 0 nothing is.
    EXPECT_TRUE(frameWeb(64, 1, {{"nodeN", 5}, {"thr", 0}}).lines.isEmpty());
}

TEST(TresseOrbe, AlwaysThreeStrandsAndStrandsFadeAtTheirEnds)
{
    EXPECT_EQ(frameBraid(64, 1, {{"strandN", 0}, {"ghostN", 12}}).dots.size(), 12);
    const OrbFrame f = frameBraid(64, 1, {{"strandN", 10}, {"ghostN", 0}});
    EXPECT_EQ(f.dots.size(), 30);
    for (const Dot &d : f.dots)
        EXPECT_GE(d.a, 0.4 * 0.45 - 1e-12);
}

TEST(RubanOrbe, FaceOnChoosesTheRingAndLanesRoundFromTheirProduct)
{
    struct Cas {
        OrbOpts opts;
        qsizetype dots;
    };
    const Cas cas[] = {
        {{{"lanes", 3}, {"bandMul", 3.9}, {"segs", 10}, {"ghostN", 0}}, 120},
        {{{"lanes", 1.4}, {"segs", 10}, {"ghostN", 0}}, 10},
        {{{"lanes", 5}, {"segs", 10}, {"ghostN", 7}}, 57},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(frameRibbon(64, 1, c.opts).dots.size(), c.dots);
    // A single lane is centred: edge distance 0, so every dot has the full radius factor.
    const OrbFrame seul = frameRibbon(64, 1, {{"lanes", 1.4}, {"segs", 10}, {"ghostN", 0}});
    for (const Dot &d : seul.dots)
        EXPECT_NEAR(d.white, 0.52 - 0.44 * (d.z / (64 / 2 * 0.78) + 1) / 2, 1e-9);
    // faceOn 0 is the ribbon, anything else the ring, whatever the rest holds.
    const OrbOpts base{{"segs", 12}, {"ghostN", 0}, {"spin", 0}};
    OrbOpts zero = base, un = base;
    zero.insert(QStringLiteral("faceOn"), 0);
    un.insert(QStringLiteral("faceOn"), 1);
    EXPECT_EQ(frameRibbon(64, 1, zero), frameRibbon(64, 1, base));
    EXPECT_NE(frameRibbon(64, 1, un), frameRibbon(64, 1, base));
}

TEST(MorpheOrbe, HoldsEachShapeThenBlendsToTheNext)
{
    const double S = 64;
    // t = 0: the circle of radius 0.24 S, the first dot at the top.
    const OrbFrame cercle = frameMorph(S, 0, {});
    ASSERT_EQ(cercle.dots.size(), 34);
    EXPECT_NEAR(cercle.dots[0].x, S / 2, 1e-9);
    EXPECT_NEAR(cercle.dots[0].y, S / 2 - 0.24 * S, 0.05);
    for (const Dot &d : cercle.dots)
        EXPECT_NEAR(std::hypot(d.x - S / 2, d.y - S / 2), 0.24 * S, 0.05);
    // Still the circle at 1.4 (the pulse aside); the triangle at 2.3; the circle again at 6.9.
    const auto forme = [&](double t) {
        QList<double> r;
        for (const Dot &d : frameMorph(S, t, {}).dots)
            r << std::hypot(d.x - S / 2, d.y - S / 2);
        return r;
    };
    const double pouls14 = 1 + 0.02 * std::sin(3.1 * 1.4);
    for (double r : forme(1.4))
        EXPECT_NEAR(r, 0.24 * S * pouls14, 0.05);
    EXPECT_NEAR(frameMorph(S, 2.3, {}).dots[0].y, S / 2 - 0.26 * S, 0.01);
    const QList<double> de69 = forme(6.9), de0 = forme(0);
    for (qsizetype i = 0; i < de0.size(); ++i)
        EXPECT_NEAR(de69[i], de0[i], 1e-6);
    // Before the clock's start the shapes cycle the same way.
    EXPECT_EQ(frameMorph(S, -1, {}), frameMorph(S, 6.9 - 1, {}));
    // Few dots are still six; a tiny dot radius is 0.35 before the finishing.
    EXPECT_EQ(frameMorph(S, 0, {{"iconD", 0.1}}).dots.size(), 6);
    EXPECT_EQ(frameMorph(S, 0, {{"rDot", 0.0001}, {"rMin", 0}}).dots[0].r, 0.35);
}

TEST(MorpheOrbe, OutlinesPlaceTheirPointsAlongTheirEdges)
{
    const auto p0 = Morph::square().point(0), p1 = Morph::square().point(0.125);
    EXPECT_NEAR(p0[0], 0, 1e-12);
    EXPECT_NEAR(p0[1], -0.2, 1e-12);
    EXPECT_NEAR(p1[0], 0.2, 1e-9);
    EXPECT_NEAR(p1[1], -0.2, 1e-9);
    const auto fin = Morph::triangle().point(1);
    EXPECT_NEAR(fin[0], 0, 1e-9);
    EXPECT_NEAR(fin[1], -0.26, 1e-9);
}

TEST(GenerateursOrbe, ACountThatIsNoWholeNumberDrawsNothingOfIt)
{
    for (double mauvais : {-3.0, std::nan(""), double(INFINITY), 1e300}) {
        EXPECT_TRUE(frameOrbits(64, 1, {{"orbitN", mauvais}}).dots.isEmpty()) << mauvais;
        EXPECT_TRUE(frameGlobe(64, 1, {{"latRings", mauvais}}).dots.isEmpty()) << mauvais;
        EXPECT_TRUE(frameWeb(64, 1, {{"nodeN", mauvais}}).dots.isEmpty()) << mauvais;
        EXPECT_EQ(frameBraid(64, 1, {{"strandN", mauvais}, {"ghostN", 0}}).dots.size(), 0) << mauvais;
    }
}

} // namespace
