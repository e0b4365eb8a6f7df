#include "app/canvas/CanvasDeTest.h"

#include "aviary/EtatVoliere.h"
#include "intents/SourcesMonde.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "missions/FileApprobations.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/RecettesStore.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "support/ImpressionQt.h"

namespace {

class Voliere : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        preparer();
        ASSERT_TRUE(maison.isValid());
        OperationsRecettes::installer(*etat, maison.path());
    }
    // Showing the panel asks which tools are installed; that finding is kept process-wide for
    // a while, and a later test that installs a fake tool must not be served it.
    void TearDown() override
    {
        CacheDisponibiliteCLI::partage().oublier();
        CanvasDeTest::TearDown();
    }
    EtatVoliere &voliere() { return EtatVoliere::de(*etat); }
    QStringList trouves(const QString &requete)
    {
        voliere().setRecherche(requete);
        QStringList r;
        for (const GroupeVoliere &g : voliere().groupes())
            for (const EntreeVoliere &e : g.items)
                r.append(e.id);
        return r;
    }
    QTemporaryDir maison;
};

TEST_F(Voliere, indexReadsHiddenTerminalsOpenDocumentsButNotHiddenConversations)
{
    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada")),
                                   wxtest::session(QStringLiteral("term.2"), QStringLiteral("Grace"))});
    etat->sourcesMonde().cartesChat = [] {
        return QList<SourcesMonde::CarteChat>{
            {.id = QStringLiteral("chat.1"), .nom = QStringLiteral("Juno"), .nomDuFil = QStringLiteral("Fil Ada")},
            {.id = QStringLiteral("chat.2"), .nom = QStringLiteral("Vega"), .nomDuFil = QStringLiteral("Fil caché")}};
    };
    fenetres().setMasquees({QStringLiteral("term.2"), QStringLiteral("chat.2")});
    fenetres().setDocs({FenetreDoc{.docId = QStringLiteral("doc.1"), .titre = QStringLiteral("Factures 2024")},
                        FenetreDoc{.docId = QStringLiteral("doc.2"), .texte = QStringLiteral("fact de 2024")}});

    EXPECT_EQ(trouves(QStringLiteral("grace")), QStringList{"term.2"});
    EXPECT_EQ(trouves(QStringLiteral("fil")), QStringList{"chat.1"});
    EXPECT_EQ(trouves(QStringLiteral("fact 2024")), (QStringList{"doc.1", "doc.2"}));
    EXPECT_EQ(voliere().compte(), 2);
}

TEST_F(Voliere, escapeClearsTheQueryKeepingThePanelThenHidesItWhenTheFieldHasTheKeyboard)
{
    CascadeEchap &cascade = etat->cascadeEchap();
    EXPECT_FALSE(cascade.derouler().has_value()) << "hidden panel: Escape goes on";

    voliere().chercher();
    EXPECT_TRUE(fenetres().voliereVisible());
    voliere().setAuFocus(true);
    voliere().setRecherche(QStringLiteral("fact"));

    EXPECT_EQ(cascade.derouler(), CascadeEchap::Etape::rechercheVoliere);
    EXPECT_EQ(voliere().recherche(), "");
    EXPECT_TRUE(fenetres().voliereVisible());

    EXPECT_EQ(cascade.derouler(), CascadeEchap::Etape::rechercheVoliere);
    EXPECT_FALSE(fenetres().voliereVisible());
    EXPECT_FALSE(voliere().auFocus());
}

TEST_F(Voliere, openingAnAgentOpensItsClosedWindowAndAnActiveSceneOnlySaysSo)
{
    voliere().ouvrir({QStringLiteral("agent.codeur"), EntreeVoliere::Nature::agent, QStringLiteral("Forge"), {}, {}});
    EXPECT_TRUE(fenetres().estOuverte(AgentKind::Codeur));
    voliere().ouvrir({QStringLiteral("agent.inconnu"), EntreeVoliere::Nature::agent, {}, {}, {}});

    const QString active = geo().sceneActive();
    voliere().ouvrir({active, EntreeVoliere::Nature::scene, QStringLiteral("Principale"), {}, {}});
    EXPECT_EQ(etat->hud().toast(), "Déjà sur Principale.");
    EXPECT_EQ(geo().sceneActive(), active);
}

TEST_F(Voliere, aRecipeHitAsksApprovalForTheRecipeOfItsIdAndAMissingOneSaysSo)
{
    RecettesStore &store = OperationsRecettes::recettes(*etat);
    ASSERT_TRUE(store.poser(RecetteScene{.id = QStringLiteral("R-1"), .nom = QStringLiteral("Matin")}));

    voliere().ouvrir({QStringLiteral("recette.R-2"), EntreeVoliere::Nature::recette, QStringLiteral("Soir"), {}, {}});
    EXPECT_EQ(etat->hud().toast(), "Aucune recette « Soir »");
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());

    // The shown title is stale: the id decides which recipe is replayed.
    voliere().ouvrir({QStringLiteral("recette.R-1"), EntreeVoliere::Nature::recette, QStringLiteral("Ancien"), {}, {}});
    ASSERT_EQ(etat->approbations().attentes().size(), 1);
    const ActionEnAttente &a = etat->approbations().attentes().front();
    EXPECT_EQ(a.titre, "Rejouer la recette « Matin »");
    EXPECT_EQ(a.outil, "recette.rejouer");
}

} // namespace
