#include "windows/TraceComete.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The light's place on the border: clockwise on screen from the start angle, which turns
// with the phase.
TEST(TraceComete, APointsPlaceTurnsClockwiseWithThePhase)
{
    const QPointF c(100, 50);
    struct Cas {
        QPointF point;
        double phase;
        double attendu;
    };
    const Cas cas[] = {
        {{200, 50}, 0, 0},       // right of the centre: the start
        {{100, 150}, 0, 0.25},   // below: a quarter lap clockwise
        {{0, 50}, 0, 0.5},       //
        {{100, -50}, 0, 0.75},   // above
        {{100, 150}, 0.25, 0},   // the start has turned a quarter lap
        {{200, 50}, 0.25, 0.75}, //
        {{200, 50}, 1.25, 0.75}, // whole laps change nothing
    };
    for (const Cas &k : cas)
        EXPECT_NEAR(TraceComete::position(k.point, c, k.phase), k.attendu, 1e-9)
            << k.point.x() << "," << k.point.y() << " at " << k.phase;
}

TEST(TraceComete, TheColourRisesToAWhiteTipThenVanishes)
{
    const QColor accent(40, 160, 200);
    struct Cas {
        double position;
        QColor attendu;
    };
    const auto avec = [](QColor c, double a) {
        c.setAlphaF(float(a));
        return c;
    };
    const Cas cas[] = {
        {0, avec(accent, 0)},           {0.55, avec(accent, 0.12)},         {0.82, avec(accent, 0.95)},
        {0.86, avec(Qt::white, 0.95)},  {0.92, avec(accent, 0)},            {0.99, avec(accent, 0)},
        {0.685, avec(accent, 0.535)}, // half way from the tail's start to the head
    };
    for (const Cas &k : cas) {
        const QColor c = TraceComete::couleur(k.position, accent);
        EXPECT_NEAR(c.alphaF(), k.attendu.alphaF(), 0.005) << k.position;
        if (k.attendu.alphaF() > 0) {
            EXPECT_NEAR(c.redF(), k.attendu.redF(), 0.005) << k.position;
            EXPECT_NEAR(c.blueF(), k.attendu.blueF(), 0.005) << k.position;
        }
    }
    // Between the bright head and the white tip the colour whitens, at the same opacity.
    const QColor entre = TraceComete::couleur(0.84, accent);
    EXPECT_NEAR(entre.alphaF(), 0.95, 0.005);
    EXPECT_GT(entre.redF(), accent.redF());
    EXPECT_LT(entre.redF(), 1);
}

// The stroke's middle runs 1 point inside the tile all round, closed, with the corners
// rounded to the tile's radius (never more than half its side) and normals pointing out.
TEST(TraceComete, TheLineRunsOnePointInsideTheTile)
{
    struct Cas {
        QSizeF taille;
        double rayon;
    };
    for (const Cas &k : {Cas{{400, 300}, 14}, Cas{{30, 20}, 14}, Cas{{200, 100}, 0}}) {
        const QList<TraceComete::Point> points = TraceComete::ligne(k.taille, k.rayon);
        ASSERT_GT(points.size(), 8);
        EXPECT_EQ(points.first().p, points.last().p) << "closed";
        const QRectF milieu = QRectF(QPointF(0, 0), k.taille).adjusted(1, 1, -1, -1);
        for (const TraceComete::Point &pt : points) {
            EXPECT_TRUE(milieu.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(pt.p)) << pt.p.x() << "," << pt.p.y();
            EXPECT_NEAR(std::hypot(pt.normale.x(), pt.normale.y()), 1, 1e-9);
            const QPointF depuisLeCentre = pt.p - milieu.center();
            EXPECT_GT(QPointF::dotProduct(pt.normale, depuisLeCentre), 0) << "outward at " << pt.p.x() << "," << pt.p.y();
        }
        // No piece longer than a few points, so the gradient's narrow head keeps its shape.
        for (qsizetype i = 0; i + 1 < points.size(); ++i)
            EXPECT_LE(std::hypot(points[i + 1].p.x() - points[i].p.x(), points[i + 1].p.y() - points[i].p.y()), 12.01);
    }
    EXPECT_TRUE(TraceComete::ligne({1, 1}, 14).isEmpty()) << "no room for a stroke";
}

} // namespace
