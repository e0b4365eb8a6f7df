#include "scenes/ApercuScene.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using R = QRectF;

QStringList ids(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("term.%1").arg(i);
    return l;
}

void attendreCadres(const QList<QRectF> &obtenus, const QList<QRectF> &attendus, const char *cas)
{
    ASSERT_EQ(obtenus.size(), attendus.size()) << cas;
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        EXPECT_NEAR(obtenus[i].x(), attendus[i].x(), 0.01) << cas << " #" << i;
        EXPECT_NEAR(obtenus[i].y(), attendus[i].y(), 0.01) << cas << " #" << i;
        EXPECT_NEAR(obtenus[i].width(), attendus[i].width(), 0.01) << cas << " #" << i;
        EXPECT_NEAR(obtenus[i].height(), attendus[i].height(), 0.01) << cas << " #" << i;
    }
}

TEST(ApercuScene, MiniatureShowsTheRealArrangementOfEachPlan)
{
    struct Cas {
        const char *nom;
        QStringList ids;
        PlanFenetres plan;
        QList<QRectF> attendus;
    };
    const QSizeF carte(300, 156);
    const R seule(33.2, 5, 233.6, 146);
    const Cas cas[] = {
        {"one window, grid", ids(1), PlanFenetres::Grille, {seule}},
        {"one window, columns", ids(1), PlanFenetres::Colonnes, {seule}},
        {"one window, scene", ids(1), PlanFenetres::Scene, {seule}},
        {"one window, preview", ids(1), PlanFenetres::PreviewAgents, {seule}},
        {"grid of two, one above the other", ids(2), PlanFenetres::Grille,
         {R(33.2, 5, 233.6, 71.98), R(33.2, 79.02, 233.6, 71.98)}},
        {"grid of three, the last alone at the left", ids(3), PlanFenetres::Grille,
         {R(33.2, 5, 115.78, 71.98), R(151.02, 5, 115.78, 71.98), R(33.2, 79.02, 115.78, 71.98)}},
        {"scene of three", ids(3), PlanFenetres::Scene,
         {R(33.2, 5, 233.6, 100.77), R(33.2, 107.81, 115.78, 43.19), R(151.02, 107.81, 115.78, 43.19)}},
        {"preview of three", ids(3), PlanFenetres::PreviewAgents,
         {R(33.2, 5, 143.81, 146), R(179.05, 5, 87.75, 71.98), R(179.05, 79.02, 87.75, 71.98)}},
    };
    for (const Cas &c : cas)
        attendreCadres(ApercuScene::cadres(c.ids, c.plan, carte, 5), c.attendus, c.nom);
}

TEST(ApercuScene, ColumnsPushedPastTheZoneByTheFloorAreAllShownSmaller)
{
    // Six columns held at 320 step by their width and the gap, 334: they stay apart and span
    // 1990 points, which the miniature's width then bounds.
    const auto f = ApercuScene::cadres(ids(6), PlanFenetres::Colonnes, QSizeF(300, 156), 5);
    ASSERT_EQ(f.size(), 6);
    const double s = 290.0 / 1990;
    EXPECT_NEAR(f.first().x(), 5, 0.01);
    for (qsizetype i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(f[i].width(), 320 * s, 0.01);
        EXPECT_NEAR(f[i].height(), 1000 * s, 0.01);
        EXPECT_NEAR(f[i].x(), f.first().x() + i * 334 * s, 0.01);
    }
    EXPECT_LT(f[0].right(), f[1].left());
    EXPECT_LE(f.last().right(), 295.01);
}

TEST(ApercuScene, PreviewFeaturesTheBrowserButKeepsTheOrderOfTheIds)
{
    const auto f = ApercuScene::cadres({"t1", "card.browser", "t2"}, PlanFenetres::PreviewAgents,
                                       QSizeF(300, 156), 5);
    attendreCadres(f, {R(179.05, 5, 87.75, 71.98), R(33.2, 5, 143.81, 146), R(179.05, 79.02, 87.75, 71.98)},
                   "browser featured");
}

TEST(ApercuScene, NoFramesWithoutIdsOrRoomAndNeverSmallerThanOnePoint)
{
    struct Cas {
        const char *nom;
        QStringList ids;
        QSizeF dans;
        double marge;
        int frames;
    };
    const Cas cas[] = {
        {"no id", {}, QSizeF(300, 156), 5, 0},
        {"margin eats the width", ids(1), QSizeF(10, 156), 5, 0},
        {"margin eats the height", ids(1), QSizeF(300, 10), 5, 0},
        {"half a point of room", ids(1), QSizeF(10.5, 156), 5, 1},
    };
    for (const Cas &c : cas) {
        const auto f = ApercuScene::cadres(c.ids, PlanFenetres::Grille, c.dans, c.marge);
        ASSERT_EQ(f.size(), c.frames) << c.nom;
        if (!f.isEmpty()) {
            EXPECT_DOUBLE_EQ(f.first().width(), 1) << c.nom;
            EXPECT_DOUBLE_EQ(f.first().height(), 1) << c.nom;
        }
    }
}

TEST(ApercuScene, ShortensOnlyPathsInsideTheHomeFolder)
{
    struct Cas {
        QString chemin;
        QString home;
        QString attendu;
    };
    const Cas cas[] = {
        {"/Users/me/code/app", "/Users/me", "~/code/app"},
        {"/Users/me", "/Users/me", "~"},
        {"/Users/me/", "/Users/me", "~/"},
        {"/Users/meta/x", "/Users/me", "/Users/meta/x"},
        {"/srv/me/x", "/Users/me", "/srv/me/x"},
        {"/Users/me/code", "", "/Users/me/code"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ApercuScene::cheminCourt(c.chemin, c.home), c.attendu) << c.chemin.toStdString();
}

TEST(ApercuScene, AgeReadsInTheLargestWholeUnit)
{
    wxtest::EnFrancais fr;
    const double maintenant = 2'000'000'000;
    struct Cas {
        std::optional<double> instant;
        QString attendu;
    };
    const Cas cas[] = {
        {std::nullopt, ""},
        {0.0, ""},
        {-5.0, ""},
        {maintenant + 30, "à l'instant"},
        {maintenant - 59.9, "à l'instant"},
        {maintenant - 60, "il y a 1 min"},
        {maintenant - 3599, "il y a 59 min"},
        {maintenant - 3600, "il y a 1 h"},
        {maintenant - 86399, "il y a 23 h"},
        {maintenant - 86400, "il y a 1 j"},
        {maintenant - 11 * 86400 - 5, "il y a 11 j"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ApercuScene::depuis(c.instant, maintenant), c.attendu)
            << (c.instant ? maintenant - *c.instant : -1);
}

} // namespace
