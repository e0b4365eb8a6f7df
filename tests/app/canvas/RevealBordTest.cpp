#include "canvas/RevealBord.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using RevealBord::Bord;
using RevealBord::Rappel;

// Every case looks at one node "n" of 300 × 200 (unless it says otherwise) in a viewport of
// 1000 × 600.
struct Cas {
    const char *quoi;
    QPointF centre;
    std::optional<Rappel> attendu;
    RevealBord::Camera camera{QSizeF(1000, 600), QPointF(0, 0), 1};
    QSizeF taille{300, 200};
};

TEST(RevealBord, EdgeAndAnchorOfANodeOffScreen)
{
    const auto r = [](Bord b, double x, double y) { return std::optional(Rappel{"n", b, QPointF(x, y)}); };
    const Cas cas[] = {
        {"inside", {500, 300}, std::nullopt},
        {"overlapping the left edge by one point", {-149, 300}, std::nullopt},
        {"overlapping the bottom edge by one point", {500, 699}, std::nullopt},
        {"a node of no width inside", {500, 300}, std::nullopt, {QSizeF(1000, 600), {}, 1}, QSizeF(0, 200)},
        {"just touching the left edge", {-150, 300}, r(Bord::gauche, 26, 300)},
        {"far left, its centre within the height", {-1000, 300}, r(Bord::gauche, 26, 300)},
        {"far left, low down: y clamped", {-1000, 590}, r(Bord::gauche, 26, 574)},
        {"above", {500, -400}, r(Bord::haut, 500, 26)},
        {"below", {500, 1200}, r(Bord::bas, 500, 574)},
        {"right", {2000, 300}, r(Bord::droite, 974, 300)},
        {"beyond the top-left corner by as much both ways: the side wins", {-474, -474}, r(Bord::gauche, 26, 26)},
        {"beyond the bottom-right corner, further down than across", {1100, 1500}, r(Bord::bas, 974, 574)},
        {"under a zoomed and panned camera", {3000, 100}, r(Bord::droite, 974, 100),
         {QSizeF(1000, 600), QPointF(100, 50), 0.5}},
        {"in view only once the camera's offset is counted", {-400, 300}, std::nullopt,
         {QSizeF(1000, 600), QPointF(600, 0), 1}},
    };
    for (const Cas &c : cas) {
        const auto liste = RevealBord::rappels({"n"}, {{"n", c.centre}}, [&](const QString &) { return c.taille; },
                                               c.camera);
        if (c.attendu)
            EXPECT_EQ(liste, QList<Rappel>{*c.attendu}) << c.quoi;
        else
            EXPECT_TRUE(liste.isEmpty()) << c.quoi;
    }
}

TEST(RevealBord, NothingToShowBeforeAViewportOrWithoutAScale)
{
    const QHash<QString, QPointF> loin{{"n", QPointF(-5000, 300)}};
    const auto taille = [](const QString &) { return QSizeF(300, 200); };
    const RevealBord::Camera cameras[] = {
        {QSizeF(1, 600), {}, 1}, {QSizeF(1000, 0.5), {}, 1}, {QSizeF(1000, 600), {}, 0},
        {QSizeF(1000, 600), {}, -1}, {QSizeF(1000, 600), {}, std::nan("")},
    };
    for (const auto &camera : cameras)
        EXPECT_TRUE(RevealBord::rappels({"n"}, loin, taille, camera).isEmpty())
            << camera.viewport.width() << " × " << camera.viewport.height() << " at " << camera.echelle;
    EXPECT_TRUE(RevealBord::rappels({}, loin, taille, {QSizeF(1000, 600), {}, 1}).isEmpty());
}

TEST(RevealBord, EachListedNodeWithACentreOnceAndOnlyThose)
{
    const auto taille = [](const QString &) { return QSizeF(300, 200); };
    const QHash<QString, QPointF> centres{
        {"a", QPointF(-1000, 300)}, {"b", QPointF(-1000, 300)}, {"c", QPointF(500, 300)}, {"hors-liste", QPointF(-900, 0)}};
    // Several nodes in one direction share a marker's place: nothing spreads them.
    const auto liste = RevealBord::rappels({"a", "b", "a", "c", "sans-centre"}, centres, taille,
                                           {QSizeF(1000, 600), {}, 1});
    EXPECT_EQ(liste, (QList<Rappel>{{"a", Bord::gauche, QPointF(26, 300)}, {"b", Bord::gauche, QPointF(26, 300)}}));
}

} // namespace
