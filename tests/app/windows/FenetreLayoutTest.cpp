#include "windows/FenetreLayout.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

using namespace FenetreLayout;

namespace {

const QRectF grand(0, 0, 1600, 1000);

void attendreCases(const QList<Case> &cases, const QList<Case> &attendues)
{
    ASSERT_EQ(cases.size(), attendues.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(attendues[i].id.toStdString());
        EXPECT_EQ(cases[i].id, attendues[i].id);
        EXPECT_NEAR(cases[i].centre.x(), attendues[i].centre.x(), 0.01);
        EXPECT_NEAR(cases[i].centre.y(), attendues[i].centre.y(), 0.01);
        EXPECT_NEAR(cases[i].taille.width(), attendues[i].taille.width(), 0.01);
        EXPECT_NEAR(cases[i].taille.height(), attendues[i].taille.height(), 0.01);
    }
}

TEST(FenetreLayout, FreeRectanglesAroundObstacles)
{
    EXPECT_EQ(rectsLibres(grand, {}), QList<QRectF>{grand});
    EXPECT_TRUE(rectsLibres(grand, {QRectF(-10, -10, 2000, 2000)}).isEmpty());
    EXPECT_EQ(rectsLibres(grand, {QRectF(500, 0, 1, 1000)}), QList<QRectF>{grand}) << "too thin to count";
    EXPECT_TRUE(rectsLibres(QRectF(0, 0, 0, 100), {}).isEmpty());

    // An obstacle in the middle of the top edge: the strips left and right of it (with the gap)
    // and the band below it, largest first, overlapping.
    const QList<QRectF> libres = rectsLibres(grand, {QRectF(700, 0, 200, 300)});
    ASSERT_GE(libres.size(), 3);
    EXPECT_EQ(libres[0], QRectF(0, 314, 1600, 686));
    EXPECT_EQ(libres[1], QRectF(0, 0, 686, 1000)) << "equal areas: the left one first";
    EXPECT_EQ(libres[2], QRectF(914, 0, 686, 1000));
    for (const QRectF &r : libres)
        EXPECT_FALSE(r.intersects(QRectF(700 - 13.5, 0, 227, 313.5))) << r.x() << "," << r.y();
}

TEST(FenetreLayout, GridShapeByCount)
{
    const FormeGrille attendues[] = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3}, {3, 3}};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(grilleAuto(n, grand.size()), attendues[n - 1]) << n;
    EXPECT_EQ(grilleAuto(0, grand.size()), (FormeGrille{0, 0}));
    // Without a usable zone, a fixed table.
    EXPECT_EQ(grilleAuto(2, {0, 0}), (FormeGrille{1, 2}));
    EXPECT_EQ(grilleAuto(5, {100, 0}), (FormeGrille{2, 3}));
    EXPECT_EQ(grilleAuto(11, {0, 0}), (FormeGrille{4, 3}));
}

TEST(FenetreLayout, FloorTestByPlan)
{
    struct Cas {
        int n;
        QSizeF zone;
        PlanFenetres plan;
        bool mord;
    };
    const Cas cas[] = {
        {2, {600, 400}, PlanFenetres::Colonnes, true}, // (600 − 14) / 2 = 293
        {2, {654, 400}, PlanFenetres::Colonnes, false},
        {1, {320, 220}, PlanFenetres::Scene, false},
        {1, {319, 220}, PlanFenetres::Scene, true},
        {3, {700, 800}, PlanFenetres::Scene, false},
        {3, {700, 700}, PlanFenetres::Scene, true}, // (700 − 14) × 0.3 < 220
        {4, {700, 500}, PlanFenetres::Grille, false},
        {4, {700, 450}, PlanFenetres::Grille, true},
        {3, {1600, 500}, PlanFenetres::PreviewAgents, false},
        {3, {850, 500}, PlanFenetres::PreviewAgents, true}, // 0.38 × 850 − 7 < 320
        {0, {1600, 1000}, PlanFenetres::Grille, true},
        {1, {0, 1000}, PlanFenetres::Colonnes, true},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(plancherMord(c.n, c.zone, c.plan), c.mord)
            << c.n << " in " << c.zone.width() << "×" << c.zone.height() << " "
            << toRaw(c.plan).toStdString();
}

TEST(FenetreLayout, TheFourPlans)
{
    attendreCases(rangerGrille({"a", "b", "c", "d"}, grand), {{"a", {396.5, 246.5}, {793, 493}},
                                                              {"b", {1203.5, 246.5}, {793, 493}},
                                                              {"c", {396.5, 753.5}, {793, 493}},
                                                              {"d", {1203.5, 753.5}, {793, 493}}});
    attendreCases(rangerScene({"a", "b", "c"}, grand, grand), {{"a", {800, 345.1}, {1600, 690.2}},
                                                               {"b", {396.5, 852.1}, {793, 295.8}},
                                                               {"c", {1203.5, 852.1}, {793, 295.8}}});
    attendreCases(rangerApercuAgents({"term.1", "card.browser", "term.2"}, grand, grand, std::nullopt),
                  {{"term.1", {1299.5, 246.5}, {601, 493}},
                   {"card.browser", {492.5, 500}, {985, 1000}},
                   {"term.2", {1299.5, 753.5}, {601, 493}}});
    attendreCases(rangerColonnes({"a", "b"}, QRectF(100, 50, 1000, 600)),
                  {{"a", {346.5, 350}, {493, 600}}, {"b", {853.5, 350}, {493, 600}}});

    // Alone, the scene and preview plans take the full frame; the grid and columns the zone.
    const QRectF zone(10, 20, 200, 100), pleine(10, 20, 320, 220);
    attendreCases(rangerScene({"a"}, zone, pleine), {{"a", {170, 130}, {320, 220}}});
    attendreCases(rangerApercuAgents({"a"}, zone, pleine, std::nullopt), {{"a", {170, 130}, {320, 220}}});
    // Tiles held at the floor step by the tile, so they never overlap: in every plan, and in
    // the strip of no width beside obstacles, where they used to pile into one column.
    attendreCases(rangerColonnes({"a", "b"}, QRectF(0, 0, 400, 100)),
                  {{"a", {160, 110}, {320, 220}}, {"b", {494, 110}, {320, 220}}});
    attendreCases(rangerGrille({"a", "b", "c", "d"}, QRectF(50, 0, 0, 300)),
                  {{"a", {210, 110}, {320, 220}}, {"b", {544, 110}, {320, 220}},
                   {"c", {210, 344}, {320, 220}}, {"d", {544, 344}, {320, 220}}});
    attendreCases(rangerScene({"a", "b", "c"}, QRectF(0, 0, 400, 800), QRectF(0, 0, 400, 800)),
                  {{"a", {200, 275.1}, {400, 550.2}}, {"b", {160, 682.1}, {320, 235.8}}, {"c", {494, 682.1}, {320, 235.8}}});
    attendreCases(rangerApercuAgents({"a", "b", "c"}, QRectF(0, 0, 1000, 300), QRectF(0, 0, 1000, 300), std::nullopt),
                  {{"a", {306.5, 150}, {613, 300}}, {"b", {813.5, 110}, {373, 220}}, {"c", {813.5, 344}, {373, 220}}});
    EXPECT_TRUE(rangerGrille({}, grand).isEmpty());
    EXPECT_TRUE(rangerScene({}, grand, grand).isEmpty());
    EXPECT_TRUE(rangerApercuAgents({}, grand, grand, std::nullopt).isEmpty());
}

TEST(FenetreLayout, ThePreviewsLargeWindow)
{
    EXPECT_EQ(vedetteApercu({"a", "card.pagereading", "card.browser"}, "a"), "a");
    EXPECT_EQ(vedetteApercu({"a", "card.pagereading", "card.browser"}, "z"), "card.browser");
    EXPECT_EQ(vedetteApercu({"a", "card.pagereading"}, std::nullopt), "card.pagereading");
    EXPECT_EQ(vedetteApercu({"a", "b"}, std::nullopt), "a");
    EXPECT_EQ(vedetteApercu({}, "a"), std::nullopt);
}

TEST(FenetreLayout, DrawingObstaclesAndTheAdjoiningStrip)
{
    EXPECT_EQ(obstaclesDessins({QRectF(), QRectF(5, 5, 0, 10), QRectF(0, 0, 10, 10)}),
              QList<QRectF>{QRectF(-36, -36, 82, 82)});
    EXPECT_EQ(panAccole(QRectF(20, 120, 800, 500), {}), QRectF(34, 120, 0, 500));
    // Right of the rightmost obstacle inside the zone; outside parts do not count.
    EXPECT_EQ(panAccole(QRectF(20, 120, 800, 500), {QRectF(100, 100, 200, 100), QRectF(400, 300, 1000, 50)}),
              QRectF(834, 120, 0, 500));
    EXPECT_EQ(panAccole(QRectF(0, 0, 100, -5), {}).height(), 0);
    EXPECT_EQ(lignes({5, -3, 5, 12, 7}, 0, 10), (QList<double>{0, 5, 7, 10}));
}

} // namespace
