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

} // namespace
