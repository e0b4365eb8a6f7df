#include "canvas/ModeleNoeuds.h"

#include "scenes/LayoutStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ModeleNoeuds, AMovedNodeRepaintsItsRowOnly)
{
    LayoutStore geo;
    geo.setPositions({{"a", {1, 1}}, {"b", {2, 2}}, {"c", {3, 3}}});
    geo.setSizes({{"a", {10, 10}}});
    ModeleNoeuds modele(&geo);
    ASSERT_EQ(modele.rowCount(), 3);
    EXPECT_EQ(modele.data(modele.index(0), ModeleNoeuds::IdRole), "a");
    EXPECT_EQ(modele.data(modele.index(0), ModeleNoeuds::LargeurRole), 10.0);
    EXPECT_EQ(modele.data(modele.index(1), ModeleNoeuds::LargeurRole), 0.0);

    QList<int> change;
    QObject::connect(&modele, &QAbstractItemModel::dataChanged,
                     [&change](const QModelIndex &de, const QModelIndex &a) {
                         for (int r = de.row(); r <= a.row(); ++r)
                             change.append(r);
                     });
    QSignalSpy ajout(&modele, &QAbstractItemModel::rowsInserted);
    QSignalSpy retrait(&modele, &QAbstractItemModel::rowsRemoved);
    geo.setPositions({{"a", {1, 1}}, {"b", {20, 2}}, {"c", {3, 3}}}, AnimationLayout::easeOut(0.25));
    EXPECT_EQ(change, QList<int>{1});
    EXPECT_EQ(modele.data(modele.index(1), ModeleNoeuds::XRole), 20.0);
    EXPECT_EQ(modele.data(modele.index(1), ModeleNoeuds::AnimationRole).toMap().value("dureeMs"), 250);
    EXPECT_EQ(modele.data(modele.index(0), ModeleNoeuds::AnimationRole).toMap().value("nature"), "")
        << "a row that did not move keeps its own";

    geo.setPositions({{"a", {1, 1}}, {"c", {3, 3}}, {"d", {4, 4}}});
    EXPECT_EQ(retrait.count(), 1);
    EXPECT_EQ(ajout.count(), 1);
    ASSERT_EQ(modele.rowCount(), 3);
    EXPECT_EQ(modele.data(modele.index(2), ModeleNoeuds::IdRole), "d");
    EXPECT_EQ(modele.data(modele.index(2), ModeleNoeuds::AnimationRole).toMap().value("nature"), "")
        << "a newcomer appears in place";
}

// Every card's view hears every signal of the model: a pass that moves or drops many nodes
// must say so in one signal per run of neighbouring rows, or a large canvas costs the square.
TEST(ModeleNoeuds, APassAnnouncesEachRunOfNeighbouringRowsOnce)
{
    using Plages = QList<std::pair<int, int>>;
    const LayoutStore::Positions depart{{"a", {1, 1}}, {"b", {2, 2}}, {"c", {3, 3}}, {"d", {4, 4}}, {"e", {5, 5}}};
    struct Cas {
        const char *quoi;
        LayoutStore::Positions apres;
        Plages changees, retirees;
    };
    const Cas cas[] = {
        {"nothing moves", depart, {}, {}},
        {"every node moves",
         {{"a", {9, 1}}, {"b", {9, 2}}, {"c", {9, 3}}, {"d", {9, 4}}, {"e", {9, 5}}},
         {{0, 4}},
         {}},
        {"two runs move",
         {{"a", {9, 1}}, {"b", {9, 2}}, {"c", {3, 3}}, {"d", {9, 4}}, {"e", {5, 5}}},
         {{0, 1}, {3, 3}},
         {}},
        {"three neighbours go", {{"a", {1, 1}}, {"e", {5, 5}}}, {}, {{1, 3}}},
        {"two runs go, the rest moves",
         {{"b", {9, 2}}, {"d", {9, 4}}},
         {{0, 1}},
         {{4, 4}, {2, 2}, {0, 0}}},
    };
    for (const Cas &c : cas) {
        LayoutStore geo;
        geo.setPositions(depart);
        ModeleNoeuds modele(&geo);
        Plages changees, retirees;
        QObject::connect(&modele, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex &de, const QModelIndex &a) { changees.append({de.row(), a.row()}); });
        QObject::connect(&modele, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex &, int de, int a) { retirees.append({de, a}); });
        geo.setPositions(c.apres);
        EXPECT_EQ(changees, c.changees) << c.quoi;
        EXPECT_EQ(retirees, c.retirees) << c.quoi;
        ASSERT_EQ(modele.rowCount(), c.apres.size()) << c.quoi;
        for (int r = 0; r < modele.rowCount(); ++r) {
            const QString id = modele.data(modele.index(r), ModeleNoeuds::IdRole).toString();
            EXPECT_EQ(modele.rangee(id), r) << c.quoi;
            EXPECT_EQ(modele.centre(r), c.apres.value(id)) << c.quoi << " " << id.toStdString();
        }
    }
}

} // namespace
