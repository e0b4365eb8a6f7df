#include "cardspec/GenerativeCardModel.h"

#include <gtest/gtest.h>

TEST(GenerativeCardModel, EstimatesHeightsFromBlocksAlone)
{
    const ChartBlock graphe{{}, ChartKind::line, {ChartSeries{"s", {ResolvedPerDay{}, 7, {}}, {}}}};
    const QList<TableRow> vingt(20, TableRow{{"x"}, {}, {}, {}});
    const std::pair<QList<CardBlock>, double> cas[] = {
        {{}, 96},
        {{TableBlock{{"c"}, vingt, {}}}, 560},
        {{KpisBlock{}}, 96 + 74},
        {{TableBlock{{"c"}, {}, {}}}, 96 + 40},
        {{BarsBlock{}}, 96 + 8},
        {{GenFormBlock{}}, 96 + 52},
        {{BarsBlock{{BarItem{}, BarItem{}}}, TextBlock{"un très long texte"}, ButtonsBlock{}}, 96 + 68 + 40 + 44},
        {{graphe}, 264},
    };
    for (const auto &[blocs, hauteur] : cas)
        EXPECT_EQ(GenerativeCardModel::estimatedHeight(CardSpec{"T", {}, blocs}), hauteur) << hauteur;
    EXPECT_EQ(GenerativeCardModel::buildingHeight(BuildSite{}), 186);
    BuildSite site;
    site.blocks << graphe;
    site.log << BuildLine{QUuid::createUuid(), "✓", "x"};
    EXPECT_EQ(GenerativeCardModel::buildingHeight(site), 354);

    GenerativeCardModel a, b;
    EXPECT_FALSE(a.sameCard(b));
    b.id = a.id;
    b.request = "autre";
    EXPECT_TRUE(a.sameCard(b));
    EXPECT_TRUE(std::holds_alternative<BuildSite>(a.state));
}
