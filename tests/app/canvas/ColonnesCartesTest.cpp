#include "app/canvas/CanvasDeTest.h"

#include "support/ImpressionQt.h"

namespace {

class ColonnesCartes : public wxtest::CanvasDeTest {
protected:
    void montrerLaForge(SourcesCanvas::CarteForge::Etat etat = SourcesCanvas::CarteForge::Etat::execution)
    {
        choreo().sources.forgeMissionCard = [etat] {
            return std::optional(SourcesCanvas::CarteForge{etat, 0});
        };
    }
};

TEST(GeometrieColonnes, FourColumnsWithTheMiddleSplitWhenWide)
{
    struct Cas {
        double V;
        double centres[4];
        double largeurs[4];
        bool split;
    };
    const Cas cas[] = {
        {1440, {175, 578.5, 969.5, 1278}, {310, 465, 285, 300}, true},
        // Below 700 the canvas counts as 700 wide: one middle column shared by 1 and 2.
        {700, {175, 526, 526, 538}, {310, 360, 360, 300}, false},
        {1359, {175, 688.5, 688.5, 1197}, {310, 685, 685, 300}, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.V);
        const auto g = Choregraphe::columnGeometry(std::max(c.V, 700.0), 16);
        EXPECT_EQ(g.split, c.split);
        EXPECT_DOUBLE_EQ(g.centres[0], c.centres[0]);
        EXPECT_DOUBLE_EQ(g.centres[3], c.centres[3]);
        EXPECT_DOUBLE_EQ(g.largeurs[0], c.largeurs[0]);
        EXPECT_DOUBLE_EQ(g.largeurs[3], c.largeurs[3]);
        EXPECT_DOUBLE_EQ(g.centres[1], c.centres[1]);
        EXPECT_DOUBLE_EQ(g.centres[2], c.centres[2]);
        EXPECT_DOUBLE_EQ(g.largeurs[1], c.largeurs[1]);
        EXPECT_DOUBLE_EQ(g.largeurs[2], c.largeurs[2]);
    }
    // The middle splits from 686 wide, at V = 1360; the second part takes 38 % of it less the gap.
    const auto g = Choregraphe::columnGeometry(1360, 16);
    EXPECT_TRUE(g.split);
    EXPECT_NEAR(g.largeurs[2], 254.6, 1e-9);
    EXPECT_NEAR(g.largeurs[1], 415.4, 1e-9);
}

TEST_F(ColonnesCartes, SlotsAreGivenOnceWithTheNextOrder)
{
    preparer();
    LayoutStore &g = geo();
    g.cardColumn.insert("card.a", 1); // a column but no order: none is given
    g.cardOrder.insert("card.b", 0);
    choreo().assignSlots({"card.a", "card.forge.mission", "noeud-taches", "card.b"});
    EXPECT_EQ(g.cardColumn.value("card.a"), 1);
    EXPECT_FALSE(g.cardOrder.contains("card.a"));
    EXPECT_EQ(g.cardColumn.value("card.forge.mission"), 2);
    EXPECT_EQ(g.cardOrder.value("card.forge.mission"), 1);
    EXPECT_EQ(g.cardColumn.value("noeud-taches"), 0);
    EXPECT_EQ(g.cardOrder.value("noeud-taches"), 2);
    EXPECT_EQ(g.cardColumn.value("card.b"), 3);
    EXPECT_EQ(g.cardOrder.value("card.b"), 0) << "an order given elsewhere is kept";

    LayoutStore vide;
    EXPECT_TRUE(vide.cardOrder.isEmpty());
}

TEST_F(ColonnesCartes, TheForgeCardStacksInItsColumnAndShiftsTheWindows)
{
    preparer();
    EXPECT_TRUE(choreo().choreoVisibleCardIds().isEmpty());
    choreo().choreograph("test");
    EXPECT_EQ(choreo().posteColumnsBottom(), 120);

    montrerLaForge();
    choreo().choreograph("forge");
    EXPECT_EQ(choreo().choreoVisibleCardIds(), QStringList{"card.forge.mission"});
    EXPECT_EQ(geo().positions().value("card.forge.mission"), QPointF(969.5, 120 + 170));
    EXPECT_EQ(choreo().posteColumnsBottom(), 120 + 340 + 16);

    // With windows on the canvas the cards go to column 0, but the forge card always leads
    // column 2; the window zone then starts right of column 0.
    ouvrir({"term.1"});
    choreo().choreograph("test");
    EXPECT_EQ(geo().positions().value("card.forge.mission"), QPointF(969.5, 290));
    EXPECT_EQ(cadre("term.1"), QRectF(346, 32, 1440 - 346 - 14, 762));
}

TEST_F(ColonnesCartes, ATallCardIsShortenedToTheViewportsFoot)
{
    preparer({1440, 600});
    montrerLaForge(SourcesCanvas::CarteForge::Etat::livraison);
    choreo().sources.forgeMissionCard = [] {
        return std::optional(SourcesCanvas::CarteForge{SourcesCanvas::CarteForge::Etat::livraison, 6});
    };
    EXPECT_EQ(choreo().choreoWorldSize("card.forge.mission"), QSizeF(360, 520));
    choreo().choreograph("test");
    EXPECT_EQ(geo().sizes().value("card.forge.mission"), QSizeF(360, 600 - 106 - 120));
    EXPECT_EQ(geo().positions().value("card.forge.mission").y(), 120 + 374 / 2.0);
}

TEST_F(ColonnesCartes, WorldSizesOfCards)
{
    preparer();
    choreo().sources.generativeAutoHeight = [](const QString &) { return std::optional(300.0); };
    EXPECT_EQ(choreo().choreoWorldSize("gen.A"), QSizeF(430, 300));
    geo().setSize("gen.A", {500, 200});
    EXPECT_EQ(choreo().choreoWorldSize("gen.A"), QSizeF(500, 300)) << "never lower than its content";
    choreo().sources.generativeAutoHeight = nullptr;
    EXPECT_EQ(choreo().choreoWorldSize("gen.B"), QSizeF(430, 240));
    EXPECT_EQ(choreo().choreoWorldSize("mem.X"), QSizeF(420, 320));
    geo().setSize("mem.X", {400, 600});
    EXPECT_EQ(choreo().choreoWorldSize("mem.X"), QSizeF(400, 600));
    EXPECT_EQ(choreo().choreoWorldSize("card.clarify"), QSizeF(360, 260)) << "no form pending";
    choreo().sources.pendingForm = [] { return std::optional(QList<bool>{false, true}); };
    EXPECT_EQ(choreo().choreoWorldSize("card.clarify"), QSizeF(360, 118 + 64 + 110));
}

} // namespace
