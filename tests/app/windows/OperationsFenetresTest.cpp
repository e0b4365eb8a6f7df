#include "app/canvas/CanvasDeTest.h"

#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/CascadeEchap.h"
#include "settings/RangementFenetres.h"
#include "state/HudStore.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/OperationsFenetres.h"

#include "../terminals/SurfaceScriptee.h"
#include "windows/StageFenetres.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using namespace OperationsFenetres;

class Operations : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        nouvelEtat();
    }
    // A fresh state, watched: its tutorial gestures, live-summary starts and layout passes.
    void nouvelEtat()
    {
        passes.reset();
        preparer();
        choreo().sources.observerBrevet = [this](GesteBrevet g) { gestes.append(g); };
        choreo().sources.demarrerResumesVivants = [this] { ++resumes; };
        passes = std::make_unique<QSignalSpy>(&choreo(), &Choregraphe::passe);
    }
    void TearDown() override
    {
        passes.reset();
        UserDefaults::ouvrir()->remove(RangementFenetres::cleOuverture);
        UserDefaults::ouvrir()->remove(RangementFenetres::cleFermeture);
        CanvasDeTest::TearDown();
    }
    // The passes run so far, by reason and fullness; a pending request runs first.
    QStringList raisons()
    {
        horloge->avancer(3s);
        QStringList r;
        for (const auto &p : *passes)
            r.append(p.value(0).toString() + (p.value(2).toBool() ? QStringLiteral(" (full)") : QString()));
        passes->clear();
        return r;
    }
    QStringList roles() const
    {
        QStringList r;
        for (const FenetreAgent &f : etat->fenetres().fenetres())
            r.append(toRaw(f.kind) + (f.flipped ? QStringLiteral(" verso") : QString()));
        return r;
    }
    QString derniereLigne() const
    {
        const auto &h = etat->history();
        return h.isEmpty() ? QString() : h.first().glyph + u' ' + h.first().text;
    }
    SceneWorkspace sceneActive() { return geo().sceneCourante(); }

    QList<GesteBrevet> gestes;
    int resumes = 0;
    std::unique_ptr<QSignalSpy> passes;
};

TEST_F(Operations, OpeningARoleFocusesItAndSaysSoOnce)
{
    ouvrirFenetre(*etat, AgentKind::Chercheur, QStringLiteral("voix-fenetre"));
    EXPECT_EQ(roles(), QStringList{"chercheur"});
    EXPECT_EQ(fenetres().fenetres().first().rang, 1);
    EXPECT_EQ(fenetres().focusId(), "fen.chercheur");
    EXPECT_EQ(derniereLigne(), QStringLiteral("• Fenêtre ouverte : Longue-Vue"));
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(raisons(), QStringList{"voix-fenetre"});

    // Open already: focus only, no second window or line, the new reason still lays out.
    fenetres().setFocusId(QStringLiteral("term.4"));
    const qsizetype lignes = etat->history().size();
    ouvrirFenetre(*etat, AgentKind::Chercheur, QStringLiteral("palette"));
    EXPECT_EQ(roles(), QStringList{"chercheur"});
    EXPECT_EQ(etat->history().size(), lignes);
    EXPECT_EQ(fenetres().focusId(), "fen.chercheur");
    EXPECT_EQ(raisons(), QStringList{"palette"});
}

TEST_F(Operations, WithoutTidyOnOpeningTheWindowIsSetDownAloneInFreeSpace)
{
    ouvrir(terminaux(2));
    choreo().choreograph(QStringLiteral("depart"));
    const auto avant = geo().positions();
    passes->clear();
    UserDefaults::ouvrir()->setValue(RangementFenetres::cleOuverture, false);

    ouvrirFenetre(*etat, AgentKind::Scribe, QStringLiteral("palette"));
    EXPECT_TRUE(geo().positions().contains("fen.scribe"));
    EXPECT_EQ(geo().positions().value("term.1"), avant.value("term.1"));
    EXPECT_EQ(geo().positions().value("term.2"), avant.value("term.2"));
    EXPECT_FALSE(raisons().contains("palette"));
}

TEST_F(Operations, ClosingHandsTheFocusOnAndForgetsThePlace)
{
    struct Cas {
        const char *nom;
        AgentKind fermee;
        std::optional<QString> focusAvant, focusApres;
    };
    const Cas cas[] = {
        {"the focused one: the last opened of those left", AgentKind::Codeur, "fen.codeur", "fen.scribe"},
        {"the last one focused: the one opened before", AgentKind::Scribe, "fen.scribe", "fen.codeur"},
        {"an unfocused one keeps the focus", AgentKind::Chef, "fen.codeur", "fen.codeur"},
        {"a terminal's focus is not a crew window's", AgentKind::Codeur, "term.1", "term.1"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        nouvelEtat();
        for (const AgentKind k : {AgentKind::Chef, AgentKind::Codeur, AgentKind::Scribe})
            ouvrirFenetre(*etat, k, QStringLiteral("ouvre"));
        choreo().choreograph(QStringLiteral("place"));
        const QString id = FenetreAgent::idPour(c.fermee);
        choreo().epingler(id);
        fenetres().setFocusId(c.focusAvant);
        fermerFenetre(*etat, c.fermee);
        EXPECT_FALSE(fenetres().estOuverte(c.fermee));
        EXPECT_EQ(fenetres().focusId(), c.focusApres);
        EXPECT_FALSE(geo().positions().contains(id));
        EXPECT_FALSE(geo().sizes().contains(id));
        EXPECT_FALSE(choreo().epingles().contains(id));
    }
    raisons();
    fermerFenetre(*etat, AgentKind::Chercheur);
    EXPECT_TRUE(raisons().isEmpty()) << "closing a closed window does nothing";
}

TEST_F(Operations, ClosingTheMaximisedOrStagedWindowLetsGoOfIt)
{
    ouvrir({"term.1"});
    ouvrirFenetre(*etat, AgentKind::Chef, QStringLiteral("ouvre"));
    ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("ouvre"));
    fenetres().setAgrandieId(QStringLiteral("fen.chef"));
    fermerFenetre(*etat, AgentKind::Chef);
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
    EXPECT_EQ(raisons().last(), "fenetre-fermer");

    // The stage moves to the focused window.
    fenetres().setStageId(QStringLiteral("fen.codeur"));
    fenetres().setFocusId(QStringLiteral("term.1"));
    fermerFenetre(*etat, AgentKind::Codeur);
    EXPECT_EQ(fenetres().stageId(), "term.1");

    // With the tidy on closing off, the others stay where they are.
    UserDefaults::ouvrir()->setValue(RangementFenetres::cleFermeture, false);
    ouvrirFenetre(*etat, AgentKind::Chef, QStringLiteral("ouvre"));
    raisons();
    fermerFenetre(*etat, AgentKind::Chef);
    EXPECT_TRUE(raisons().isEmpty());
}

TEST_F(Operations, ClosingAllClearsAnyFocusAndLeavesTheStageWhenNothingIsLeft)
{
    for (const AgentKind k : {AgentKind::Chef, AgentKind::Codeur})
        ouvrirFenetre(*etat, k, QStringLiteral("ouvre"));
    choreo().choreograph(QStringLiteral("place"));
    fenetres().setStageId(QStringLiteral("fen.chef"));
    fenetres().voliereAvantStage = false;
    fenetres().setVoliereVisible(true);
    fenetres().setFocusId(QStringLiteral("note.x"));
    raisons();

    fermerToutesLesFenetres(*etat);
    EXPECT_TRUE(fenetres().fenetres().isEmpty());
    EXPECT_EQ(fenetres().focusId(), std::nullopt);
    EXPECT_FALSE(geo().positions().contains("fen.chef"));
    EXPECT_EQ(fenetres().stageId(), std::nullopt);
    EXPECT_FALSE(fenetres().voliereVisible()) << "the aviary as it was before the stage";
    EXPECT_EQ(raisons(), QStringList{"fenetres-fermer"});
}

TEST_F(Operations, TurningWindowsOverOneOrAll)
{
    retournerFenetre(*etat, AgentKind::Chef);
    EXPECT_TRUE(gestes.isEmpty()) << "a closed window does not turn";
    for (const AgentKind k : {AgentKind::Chef, AgentKind::Codeur, AgentKind::Scribe})
        ouvrirFenetre(*etat, k, QStringLiteral("ouvre"));
    raisons();

    AnimationLayout vue;
    QObject::connect(&fenetres(), &FenetresStore::fenetresChanged, [&] { vue = fenetres().animationTransition(); });
    retournerFenetre(*etat, AgentKind::Codeur);
    EXPECT_EQ(roles(), (QStringList{"chef", "codeur verso", "scribe"}));
    EXPECT_EQ(vue, AnimationLayout::ressort(0.55, 0.82));
    retournerToutesLesFenetres(*etat);
    EXPECT_EQ(roles(), (QStringList{"chef verso", "codeur verso", "scribe verso"}));
    retournerToutesLesFenetres(*etat);
    EXPECT_EQ(roles(), (QStringList{"chef", "codeur", "scribe"}));
    EXPECT_EQ(gestes, QList<GesteBrevet>(3, GesteBrevet::carteRetournee));
    EXPECT_TRUE(raisons().isEmpty()) << "turning over lays nothing out";
}

TEST_F(Operations, TheFleetTurnsTerminalsAndCrewWindowsToOneFace)
{
    EXPECT_FALSE(poserVersoDeLaFlotte(*etat, true));
    EXPECT_TRUE(gestes.isEmpty());

    TerminauxStore &t = etat->terminaux();
    t.setSessions({wxtest::session("term.1", "Orion", true), wxtest::session("term.2", "Véga")});
    QStringList animees;
    QObject::connect(&t, &TerminauxStore::carteAnimee, [&](const QStringList &ids, AnimationCarte a) {
        if (a == AnimationCarte::ressort)
            animees += ids;
    });
    EXPECT_TRUE(poserVersoDeLaFlotte(*etat, false));
    EXPECT_FALSE(t.sessions()[0].flipped);
    EXPECT_EQ(animees, QStringList{"term.1"}) << "only the card that turns springs";
    EXPECT_TRUE(gestes.isEmpty()) << "back to the front is no tutorial gesture";

    ouvrirFenetre(*etat, AgentKind::Chef, QStringLiteral("ouvre"));
    EXPECT_TRUE(poserVersoDeLaFlotte(*etat, true));
    EXPECT_TRUE(t.sessions()[0].flipped && t.sessions()[1].flipped);
    EXPECT_EQ(roles(), QStringList{"chef verso"});
    EXPECT_EQ(gestes, QList<GesteBrevet>{GesteBrevet::carteRetournee});
}

TEST_F(Operations, ChoosingAPlanWritesItHereAndInTheSceneAndFeaturesOnlyAVisibleWindow)
{
    ouvrir(terminaux(3));
    fenetres().setMasquees({"term.3"});
    fenetres().setFocusId(QStringLiteral("term.1"));
    fenetres().setAgrandieId(QStringLiteral("term.1"));
    fenetres().setSelecteurPlanVisible(true);
    QSignalSpy sauvegardes(&etat->geo(), &LayoutStore::scenesChanged);

    appliquerPlan(*etat, PlanFenetres::Scene, QStringLiteral("term.3"));
    EXPECT_EQ(fenetres().plan(), PlanFenetres::Scene);
    EXPECT_FALSE(fenetres().planAuto());
    EXPECT_EQ(sceneActive().plan, PlanFenetres::Scene);
    EXPECT_FALSE(sceneActive().planAuto);
    EXPECT_EQ(fenetres().vedetteId(), std::nullopt) << "a hidden window is not featured";
    EXPECT_EQ(fenetres().focusId(), "term.1");
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
    EXPECT_FALSE(fenetres().selecteurPlanVisible());
    EXPECT_EQ(gestes, (QList<GesteBrevet>{GesteBrevet::vedettePosee, GesteBrevet::regardPorte}));
    EXPECT_EQ(raisons(), QStringList{"plan-scene (full)"});

    appliquerPlan(*etat, PlanFenetres::PreviewAgents, QStringLiteral("term.2"));
    EXPECT_EQ(fenetres().vedetteId(), "term.2");
    EXPECT_EQ(fenetres().focusId(), "term.2");
    EXPECT_EQ(fenetres().idsOrdonnes().first(), "term.2");
    EXPECT_EQ(raisons(), QStringList{"plan-previewAgents (full)"});

    // Automatic again: the chosen plan and the featured window stay stored.
    gestes.clear();
    fenetres().setSelecteurPlanVisible(true);
    activerPlanAuto(*etat);
    EXPECT_TRUE(fenetres().planAuto());
    EXPECT_TRUE(sceneActive().planAuto);
    EXPECT_EQ(fenetres().plan(), PlanFenetres::PreviewAgents);
    EXPECT_EQ(fenetres().vedetteId(), "term.2");
    EXPECT_FALSE(fenetres().selecteurPlanVisible());
    EXPECT_TRUE(gestes.isEmpty());
    EXPECT_EQ(raisons(), QStringList{"plan-auto (full)"});
}

TEST_F(Operations, TheSelectorAndTheAviaryToggleOrTakeTheGivenValue)
{
    basculerSelecteurPlan(*etat);
    EXPECT_TRUE(fenetres().selecteurPlanVisible());
    basculerSelecteurPlan(*etat, true);
    EXPECT_TRUE(fenetres().selecteurPlanVisible());
    basculerSelecteurPlan(*etat);
    EXPECT_FALSE(fenetres().selecteurPlanVisible());

    // No node: nothing to lay out again.
    basculerVoliere(*etat);
    EXPECT_TRUE(fenetres().voliereVisible());
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(raisons().isEmpty());

    ouvrir(terminaux(2));
    basculerVoliere(*etat, false);
    EXPECT_FALSE(fenetres().voliereVisible());
    EXPECT_EQ(resumes, 1) << "hiding starts nothing";
    EXPECT_EQ(raisons(), QStringList{"voliere"});

    // On the stage the zone is the stage's own: the sidebar toggles alone.
    fenetres().setStageId(QStringLiteral("term.1"));
    basculerVoliere(*etat);
    EXPECT_TRUE(fenetres().voliereVisible());
    EXPECT_TRUE(raisons().isEmpty());
}

TEST_F(Operations, OpeningFromTheAviarySwitchesSceneThenBringsTheNodeForward)
{
    QStringList bascules;
    choreo().sources.basculerScene = [&](const QString &id) {
        bascules.append(id);
        geo().setSceneActive(id);
    };
    SceneWorkspace autre;
    autre.id = QStringLiteral("B0B");
    autre.nom = QStringLiteral("Atelier");
    autre.terminaux = {QStringLiteral("term.2")};
    autre.agents = {QStringLiteral("scribe")};
    geo().setScenes({SceneWorkspace::principale(), autre});
    ouvrir(terminaux(2));
    choreo().choreograph(QStringLiteral("place"));

    EXPECT_EQ(sceneDuNoeud(*etat, "fen.scribe"), "B0B");
    EXPECT_EQ(sceneDuNoeud(*etat, "term.1"), std::nullopt);

    ouvrirDepuisVoliere(*etat, QStringLiteral("term.2"));
    EXPECT_EQ(bascules, QStringList{"B0B"});
    EXPECT_EQ(fenetres().focusId(), "term.2");
    EXPECT_EQ(etat->hud().focusedCardId(), "term.2");
    EXPECT_TRUE(fenetres().voliereVisible());

    // Already in its scene: no switch. On the stage, the node takes the stage.
    StageFenetres::entrerSurLeStage(*etat, QStringLiteral("term.1"));
    ouvrirDepuisVoliere(*etat, QStringLiteral("term.2"));
    EXPECT_EQ(bascules, QStringList{"B0B"});
    EXPECT_EQ(fenetres().stageId(), "term.2");
    EXPECT_EQ(fenetres().focusId(), "term.2");
}

} // namespace

namespace {

// The menu's items and the Escape key reach the aviary, the stage and the plan selector.
TEST_F(Operations, TheMenuAndEscapeReachTheAviaryTheStageAndTheSelector)
{
    const auto poster = [](QLatin1StringView nom) {
        BusWx::instance().poster(nom);
        QCoreApplication::processEvents();
    };
    poster(NomsWx::wxToggleVoliere);
    EXPECT_TRUE(fenetres().voliereVisible());

    poster(NomsWx::wxBasculerStage);
    EXPECT_EQ(etat->hud().toast(), "Aucune fenêtre à mettre sur le stage");
    ouvrir(terminaux(2));
    poster(NomsWx::wxBasculerStage);
    EXPECT_EQ(fenetres().stageId(), "term.1");

    // Escape: the plan selector first, then the stage.
    fenetres().setSelecteurPlanVisible(true);
    EXPECT_EQ(etat->cascadeEchap().derouler(), CascadeEchap::Etape::selecteurPlan);
    EXPECT_FALSE(fenetres().selecteurPlanVisible());
    EXPECT_TRUE(fenetres().stageActif());
    EXPECT_EQ(etat->cascadeEchap().derouler(), CascadeEchap::Etape::stage);
    EXPECT_FALSE(fenetres().stageActif());
    EXPECT_TRUE(fenetres().voliereVisible()) << "the aviary as it was before the stage";

    poster(NomsWx::wxToggleVoliere);
    EXPECT_FALSE(fenetres().voliereVisible());
}

// The row of the terminal already in focus, clicked in the aviary: nothing changes focus, yet the
// terminal is handed the keyboard, as for any other row.
TEST_F(Operations, TheFocusedTerminalsRowGivesItTheKeyboardAgain)
{
    ouvrir(terminaux(2));
    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"))});
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    etat->terminaux().monterSurface(QStringLiteral("term.2"), surface);
    ouvrirDepuisVoliere(*etat, QStringLiteral("term.2"));
    ASSERT_EQ(fenetres().focusId(), "term.2");
    const int avant = surface->clavier;
    ouvrirDepuisVoliere(*etat, QStringLiteral("term.2"));
    EXPECT_EQ(surface->clavier, avant + 1);
}

} // namespace
