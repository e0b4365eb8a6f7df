#include "canvas/PileAttente.h"
#include "canvas/SourcesCanvas.h"

#include "shell/AppLanguage.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

QStringList ids(const QList<SurfaceAttente> &attentes)
{
    QStringList r;
    for (const SurfaceAttente &a : attentes)
        r.append(a.id);
    return r;
}

TEST(PileAttente, DecisionsFirstThenWhatIsOnlyToRead)
{
    wxtest::EnFrancais fr;
    SourcesCanvas s;
    EXPECT_TRUE(PileAttente::attentes(s).isEmpty());
    EXPECT_EQ(PileAttente::decisions(PileAttente::attentes(s)), 0);

    s.pendingTool = [] { return true; };
    s.rapportNuit = [] { return std::optional(3); };
    s.capacitesVisible = [] { return true; };
    auto pile = PileAttente::attentes(s);
    EXPECT_EQ(ids(pile), (QStringList{"card.mcp.pending", "card.veille.rapport", "card.capacites"}));
    EXPECT_EQ(PileAttente::decisions(pile), 1);
    EXPECT_EQ(pile.first(),
              (SurfaceAttente{"card.mcp.pending", "Feu vert requis", "hand.raised.fill", true}));

    s.pendingPageAction = [] { return true; };
    s.pendingForm = [] { return std::optional(QList<bool>{}); };
    s.approbations = [] { return 3; };
    s.tachesPorte = [] { return SourcesCanvas::TachesPorte{2, false}; };
    pile = PileAttente::attentes(s);
    EXPECT_EQ(ids(pile),
              (QStringList{"card.mcp.pending", "card.page.pending", "card.clarify", "card.approbations",
                           "card.veille.rapport", "noeud-taches", "card.capacites"}));
    EXPECT_EQ(PileAttente::decisions(pile), 4);
    EXPECT_EQ(pile[3].titre, "3 approbations");
    EXPECT_EQ(pile[5].titre, "2 tâches");
}

TEST(PileAttente, LabelsAndTheTaskLedgersConditions)
{
    SourcesCanvas s;
    s.approbations = [] { return 1; };
    int taches = 4;
    bool masque = true;
    s.tachesPorte = [&] { return SourcesCanvas::TachesPorte{taches, masque}; };
    {
        wxtest::EnFrancais fr;
        EXPECT_EQ(ids(PileAttente::attentes(s)), QStringList{"card.approbations"}) << "a hidden ledger";
        EXPECT_EQ(PileAttente::attentes(s).first().titre, "1 approbation");
        masque = false;
        taches = 0;
        EXPECT_EQ(ids(PileAttente::attentes(s)), QStringList{"card.approbations"}) << "an empty ledger";
        taches = 1;
        EXPECT_EQ(PileAttente::attentes(s).last().titre, "1 tâche");
    }
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(PileAttente::attentes(s).first().titre, "1 approval");
    s.approbations = [] { return 3; };
    EXPECT_EQ(PileAttente::attentes(s).first().titre, "3 approvals");
    Langue::setOverride(avant);
}

} // namespace
