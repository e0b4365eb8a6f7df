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

// The mesh leaves out only the cuts of a straight run that the longer piece gives anyway:
// at every cut of the line, the drawn colours are its own within half a level, the corners
// and the bright head keep every cut, and the faint tail and the gap need far fewer.
TEST(TraceComete, TheMeshLeavesOutOnlyCutsItsNeighboursAlreadyGive)
{
    struct Cas {
        QSizeF taille;
        double phase;
        QColor accent;
    };
    const Cas cas[] = {{{340, 200}, 0, QColor(0xd9, 0x77, 0x57)},
                       {{340, 200}, 0.3, QColor(0x5e, 0xa8, 0xd8)},
                       {{1380, 720}, 0.77, QColor(0xd9, 0x77, 0x57)},
                       {{120, 400}, 0.5, Qt::white}};
    for (const Cas &k : cas) {
        const QList<TraceComete::Point> ligne = TraceComete::ligne(k.taille, 14);
        const QList<TraceComete::Coupe> coupes = TraceComete::coupes(k.taille, 14, k.phase, k.accent);
        const QPointF centre(k.taille.width() / 2, k.taille.height() / 2);
        ASSERT_GE(coupes.size(), 2);
        EXPECT_EQ(coupes.first().point.p, ligne.first().p);
        EXPECT_EQ(coupes.last().point.p, ligne.last().p);
        qsizetype g = 0; // the kept cut at or before the line's cut i
        for (qsizetype i = 0; i < ligne.size(); ++i) {
            const auto propres = TraceComete::teintes(
                TraceComete::couleur(TraceComete::position(ligne[i].p, centre, k.phase), k.accent), k.accent);
            if (g + 1 < coupes.size() && coupes[g + 1].point.p == ligne[i].p && i > 0)
                ++g;
            if (coupes[g].point.p == ligne[i].p) {
                EXPECT_EQ(coupes[g].teintes, propres) << i;
                continue;
            }
            // Left out: inside one straight run, drawn from the kept cuts on both sides.
            ASSERT_LT(g + 1, coupes.size());
            const TraceComete::Coupe &a = coupes[g], &b = coupes[g + 1];
            EXPECT_EQ(ligne[i].normale, a.point.normale) << i << ": a corner's cut left out";
            EXPECT_EQ(ligne[i].normale, b.point.normale) << i;
            const double t = std::hypot(ligne[i].p.x() - a.point.p.x(), ligne[i].p.y() - a.point.p.y())
                             / std::hypot(b.point.p.x() - a.point.p.x(), b.point.p.y() - a.point.p.y());
            for (int c = 0; c < 6; ++c)
                for (int canal = 0; canal < 4; ++canal) {
                    EXPECT_NEAR(a.teintes[c][canal] + (b.teintes[c][canal] - a.teintes[c][canal]) * t,
                                propres[c][canal], 0.5)
                        << i << " colour " << c << " channel " << canal;
                    EXPECT_LE(std::abs(b.teintes[c][canal] - a.teintes[c][canal]), 2) << i;
                }
        }
        EXPECT_LT(double(coupes.size()), 0.8 * double(ligne.size())) << k.taille.width() << "x" << k.taille.height();
    }
}

} // namespace
