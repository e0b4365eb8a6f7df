#include "kit/companions/GeometrieAvatar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

using std::numbers::pi;

double rayonMax(const std::vector<QPointF> &points)
{
    double r = 0;
    for (const QPointF &p : points)
        r = std::max(r, std::hypot(p.x(), p.y()));
    return r;
}

TEST(PoseAvatar, InterpolationStopsAtBothEndsAndMovesEveryNumberLinearly)
{
    const PoseAvatar a = PoseAvatar::de(ExpressionAvatar::neutre), b = PoseAvatar::de(ExpressionAvatar::joie);
    EXPECT_EQ(a, PoseAvatar::repos());
    EXPECT_EQ(a.interpole(b, -1), a);
    EXPECT_EQ(a.interpole(b, 2), b);
    const PoseAvatar m = a.interpole(b, 0.5);
    EXPECT_NEAR(m.tilt, -0.655, 1e-12);
    EXPECT_NEAR(m.arcL, 0.475, 1e-12);
    EXPECT_NEAR(m.arcR, 0.475, 1e-12);
    EXPECT_NEAR(m.thick, 0.085, 1e-12);
    const PoseAvatar clin = PoseAvatar::de(ExpressionAvatar::clin);
    EXPECT_EQ(clin.openL, 1.05);
    EXPECT_EQ(clin.openR, 0.05);
    EXPECT_EQ(clin.roll, 0.08);
}

TEST(SilhouetteAvatar, EveryOutlineHas120PointsReachingExactlyOne)
{
    for (int i = 0; i < 10; ++i)
        for (const Silhouettes::Partie &p : Silhouettes::parties(SilhouetteAvatar(i))) {
            ASSERT_EQ(p.contour.size(), 120u) << i;
            EXPECT_NEAR(rayonMax(p.contour), 1, 1e-12) << i;
            for (const QPointF &q : p.contour)
                EXPECT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y())) << i;
        }
    // The squircle bulges on its diagonals: its axis points sit at about 1/1.12.
    const auto &squircle = Silhouettes::parties(SilhouetteAvatar::squircle).front().contour;
    EXPECT_NEAR(squircle[0].x(), 0.891, 0.002);
    EXPECT_NEAR(squircle[30].y(), 0.891, 0.002);
    EXPECT_NEAR(std::hypot(squircle[15].x(), squircle[15].y()), 1, 1e-9);
    EXPECT_EQ(Silhouettes::parties(SilhouetteAvatar::troisPoints).size(), 3u);
    EXPECT_EQ(Silhouettes::porteUnVisage(SilhouetteAvatar::exclamation), 0);
    EXPECT_EQ(Silhouettes::porteUnVisage(SilhouetteAvatar::oeuf), 1);
}

TEST(SilhouetteAvatar, PartsPresentOnOneSideOnlyGrowOrShrinkInPlace)
{
    const auto [a, b] = Silhouettes::apparier(SilhouetteAvatar::squircle, SilhouetteAvatar::troisPoints);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(a[0].taille, 1);
    EXPECT_EQ(b[0].taille, 0.19);
    EXPECT_EQ(b[0].centre, QPointF(-0.62, 0));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(a[i].taille, 0) << i;
        EXPECT_EQ(a[i].centre, b[i].centre) << i;
        EXPECT_EQ(a[i].contour, a[0].contour) << "the last existing part's outline";
    }
    EXPECT_EQ(b[2].centre, QPointF(0.62, 0));

    const auto [c, d] = Silhouettes::apparier(SilhouetteAvatar::troisPoints, SilhouetteAvatar::squircle);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].taille, 1);
    EXPECT_EQ(d[1].taille, 0);
    EXPECT_EQ(d[1].centre, QPointF(0, 0));
    EXPECT_EQ(d[2].centre, QPointF(0.62, 0));
    EXPECT_EQ(c[2].taille, 0.19);
}

void pres(const Point3 &p, const Point3 &q, const char *quoi)
{
    EXPECT_NEAR(p.x, q.x, 1e-12) << quoi;
    EXPECT_NEAR(p.y, q.y, 1e-12) << quoi;
    EXPECT_NEAR(p.z, q.z, 1e-12) << quoi;
}

TEST(GeometrieAvatar, PointsTurnAndWalkOnTheSphere)
{
    pres(GeometrieAvatar::poserSurSphere(0, 0, 0, 0), {0, 0, 1}, "centre");
    pres(GeometrieAvatar::poserSurSphere(0, 0, pi / 2, 0), {1, 0, 0}, "a quarter turn east");
    pres(GeometrieAvatar::poserSurSphere(0, 0, 0, pi / 2), {0, 1, 0}, "a quarter turn north");
    pres(GeometrieAvatar::poserSurSphere(pi / 2, 0, 0, 0), {1, 0, 0}, "longitude alone");
    pres(GeometrieAvatar::tourner({0, 0, 1}, pi / 2, 0, 0), {1, 0, 0}, "positive yaw moves right");
    pres(GeometrieAvatar::tourner({0, 0, 1}, 0, pi / 2, 0), {0, 1, 0}, "positive pitch raises the front");
    pres(GeometrieAvatar::tourner({1, 0, 0}, 0, 0, pi / 2), {0, 1, 0}, "roll about the viewing axis");
}

std::vector<Point3> cercle(double z, int n = 40)
{
    std::vector<Point3> c;
    const double r = std::sqrt(1 - z * z);
    for (int i = 0; i < n; ++i)
        c.push_back({r * std::cos(2 * pi * i / n), r * std::sin(2 * pi * i / n), z});
    return c;
}

TEST(GeometrieAvatar, OnlyTheFrontOfAnOutlineIsKeptAndClosedAlongTheRim)
{
    EXPECT_TRUE(GeometrieAvatar::couperALAvant({}).empty());
    EXPECT_TRUE(GeometrieAvatar::couperALAvant(cercle(-0.5)).empty());
    const auto devant = cercle(0.5);
    EXPECT_EQ(GeometrieAvatar::couperALAvant(devant), devant);

    // A ring around the x axis crosses the rim twice.
    std::vector<Point3> anneau;
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * pi * (i + 0.5) / 48;
        anneau.push_back({0.6, 0.8 * std::cos(a), 0.8 * std::sin(a)});
    }
    const auto coupe = GeometrieAvatar::couperALAvant(anneau);
    ASSERT_GE(coupe.size(), 3u);
    int surLeBord = 0;
    for (std::size_t i = 0; i < coupe.size(); ++i) {
        EXPECT_GE(coupe[i].z, 0);
        const Point3 &p = coupe[i], &q = coupe[(i + 1) % coupe.size()];
        if (p.z == 0 && q.z == 0) {
            ++surLeBord;
            EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
            // The rim is walked in steps of about 0.12 rad (their number is rounded).
            EXPECT_LE(std::abs(std::remainder(std::atan2(q.y, q.x) - std::atan2(p.y, p.x), 2 * pi)), 0.13);
        }
    }
    EXPECT_GE(surLeBord, 2) << "the cut is closed by rim points";
}

TEST(GeometrieAvatar, AnEyeIsA64PointCapsuleTurnedThenSqueezed)
{
    const double L = 0.3, T = 0.1, c = 0.1;
    const auto droit = GeometrieAvatar::contourOeil(L, T, 1, 0, 0, 1);
    ASSERT_EQ(droit.size(), 64u);
    double xmin = 1, xmax = -1, ymin = 1, ymax = -1;
    for (const QPointF &p : droit)
        xmin = std::min(xmin, p.x()), xmax = std::max(xmax, p.x()), ymin = std::min(ymin, p.y()), ymax = std::max(ymax, p.y());
    EXPECT_NEAR(xmax, L + c, 1e-12);
    EXPECT_NEAR(xmin, -L - c, 1e-12);
    EXPECT_NEAR(ymax, T, 1e-12);
    EXPECT_NEAR(ymin, -T, 1e-12);

    for (const QPointF &p : GeometrieAvatar::contourOeil(L, T, 1, 0.7, 0.5, 0))
        EXPECT_EQ(p.y(), 0);
    // A roundness outside 0..1 is held inside it.
    EXPECT_EQ(GeometrieAvatar::contourOeil(L, T, 7, 0, 0, 1), droit);
    const auto courbe = GeometrieAvatar::contourOeil(L, T, 1, 0, 0.95, 1);
    EXPECT_LT(courbe[0].y(), courbe[11].y()) << "a bent eye rises in its middle";
}

TEST(TirageAvatar, TheSequenceDependsOnlyOnTheSeed)
{
    const struct {
        std::uint64_t graine;
        std::array<double, 3> suite;
    } suites[] = {
        {0, {0.269761, 0.853505, 0.764457}},
        {1, {0.269761, 0.853505, 0.764457}},
        {42, {0.805674, 0.905471, 0.320954}},
        {9223372036854775813ull, {0.052549, 0.194311, 0.802317}},
    };
    for (const auto &s : suites) {
        TirageAvatar t(s.graine);
        for (double attendu : s.suite)
            EXPECT_DOUBLE_EQ(t.suivant(), attendu) << s.graine;
    }
    TirageAvatar a(42);
    TirageAvatar b = a;
    a.suivant();
    EXPECT_DOUBLE_EQ(b.suivant(), 0.805674) << "a copy goes on with its own sequence";
    EXPECT_DOUBLE_EQ(TirageAvatar(42).dans({2, 4}), 2 + 2 * 0.805674);
}

TEST(TirageAvatar, DrawingAvoidsTheCurrentExpressionWhenTheListAllowsIt)
{
    using enum ExpressionAvatar;
    TirageAvatar t(7);
    const std::uint64_t avant = t.etat;
    EXPECT_EQ(t.piocher({}, std::nullopt), neutre);
    EXPECT_EQ(t.etat, avant) << "nothing is drawn for an empty list";
    EXPECT_EQ(t.piocher({joie}, joie), joie);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(t.piocher({joie, rire}, joie), rire);
    std::set<ExpressionAvatar> vus;
    for (int i = 0; i < 200; ++i)
        vus.insert(t.piocher({joie, rire, clin}, std::nullopt));
    EXPECT_EQ(vus.size(), 3u);
}

} // namespace
