#include "app/canvas/CanvasDeTest.h"

#include "canvas/NoeudVue.h"
#include "drawing/StoreDessin.h"
#include "state/HudStore.h"
#include "windows/StageFenetres.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace StageFenetres;

class Stage : public wxtest::CanvasDeTest {
protected:
    AppState &avecTroisFenetres()
    {
        AppState &app = preparer();
        ouvrir(terminaux(3));
        return app;
    }
};

TEST_F(Stage, EnteringPicksTheGivenTheMaximisedTheFocusedOrTheFirstVisible)
{
    AppState &app = avecTroisFenetres();
    int resumes = 0;
    choreo().sources.demarrerResumesVivants = [&resumes] { ++resumes; };
    QSignalSpy passes(&choreo(), &Choregraphe::passe);

    fenetres().setAgrandieId(QStringLiteral("term.2"));
    fenetres().setFocusId(QStringLiteral("term.3"));
    fenetres().setSelecteurPlanVisible(true);
    EXPECT_TRUE(entrerSurLeStage(app));
    EXPECT_EQ(fenetres().stageId(), "term.2");
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt) << "the maximised window is absorbed";
    ASSERT_EQ(passes.count(), 1);
    EXPECT_EQ(passes.first(), (QVariantList{"stage-absorbe-agrandi", false, false}));
    EXPECT_FALSE(fenetres().selecteurPlanVisible());
    EXPECT_TRUE(fenetres().voliereVisible());
    EXPECT_EQ(resumes, 1);

    // Already on: another window takes the stage, no pass.
    EXPECT_TRUE(entrerSurLeStage(app, QStringLiteral("term.1")));
    EXPECT_EQ(fenetres().stageId(), "term.1");
    EXPECT_EQ(passes.count(), 1);

    // Leaving puts the aviary back as it was; twice is once.
    EXPECT_TRUE(sortirDuStage(app));
    EXPECT_EQ(fenetres().stageId(), std::nullopt);
    EXPECT_FALSE(fenetres().voliereVisible());
    EXPECT_FALSE(sortirDuStage(app));

    fenetres().setMasquees({"term.3"});
    EXPECT_TRUE(entrerSurLeStage(app, QStringLiteral("term.3")));
    EXPECT_EQ(fenetres().stageId(), "term.1") << "a hidden window is not staged";
    sortirDuStage(app);
    fenetres().setVoliereVisible(true);
    entrerSurLeStage(app);
    sortirDuStage(app);
    EXPECT_TRUE(fenetres().voliereVisible()) << "shown before, shown after";

    fenetres().setMasquees({"term.1", "term.2", "term.3"});
    fenetres().setSelecteurPlanVisible(true);
    EXPECT_FALSE(entrerSurLeStage(app));
    EXPECT_TRUE(fenetres().selecteurPlanVisible());
}

TEST_F(Stage, StackingAndReducedWindows)
{
    AppState &app = avecTroisFenetres();
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.1"), 40);
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.3"), 40.002);
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.9"), 40);
    fenetres().setFocusId(QStringLiteral("term.1"));
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.1"), 42);
    fenetres().setAgrandieId(QStringLiteral("term.2"));
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.2"), 46);
    EXPECT_TRUE(fenetreReduite(app, "term.1"));
    EXPECT_FALSE(fenetreReduite(app, "term.2"));

    fenetres().setStageId(QStringLiteral("term.3"));
    for (const char *id : {"term.1", "term.2"}) {
        EXPECT_DOUBLE_EQ(zIndexFenetre(app, id), 39) << id;
        EXPECT_TRUE(fenetreReduite(app, id)) << id;
    }
    EXPECT_DOUBLE_EQ(zIndexFenetre(app, "term.3"), 46);
    EXPECT_FALSE(fenetreReduite(app, "term.3"));
}

TEST_F(Stage, TheStageZoneAndPlace)
{
    AppState &app = preparer({1000, 600});
    ouvrir({"term.1"});
    fenetres().setVoliereVisible(true);
    choreo().sources.brevetOuvert = [] { return true; };
    EXPECT_EQ(zoneStage(app), QRectF(14, 32, 358, 462));
    choreo().sources.barreDessinVisible = [] { return true; };
    geo().setCamera({100, 50}, 2);
    EXPECT_EQ(zoneStage(app), QRectF((66 - 100) / 2.0, (32 - 50) / 2.0, 306 / 2.0, 462 / 2.0));

    EXPECT_EQ(placeStage(app, "term.1"), std::nullopt);
    fenetres().setStageId(QStringLiteral("term.1"));
    const QRectF zone = zoneStage(app);
    EXPECT_EQ(placeStage(app, "term.1"), (StageLentille::Place{zone.center(), QSizeF(320, 231), 1, true}));
    fenetres().setMasquees({"term.1"});
    EXPECT_EQ(placeStage(app, "term.1"), std::nullopt);
}

TEST_F(Stage, MaximiseFocusAndTheirPasses)
{
    AppState &app = avecTroisFenetres();
    int clavier = 0;
    choreo().sources.rendreLeClavier = [&clavier] { ++clavier; };
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    const auto derniere = [&passes] {
        return passes.isEmpty() ? QString() : passes.last().first().toString();
    };

    basculerAgrandirFenetre(app, "term.9");
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
    EXPECT_EQ(fenetres().focusId(), "term.9") << "the focus moves even to a window not shown";
    basculerAgrandirFenetre(app, "term.2");
    EXPECT_EQ(fenetres().agrandieId(), "term.2");
    EXPECT_EQ(derniere(), "fenetre-agrandir");
    basculerAgrandirFenetre(app, "term.2");
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
    EXPECT_EQ(fenetres().focusId(), "term.2");
    EXPECT_EQ(derniere(), "fenetre-restaurer");
    const int n = int(passes.count());
    restaurerLesFenetres(app);
    EXPECT_EQ(passes.count(), n);

    focusFenetreLibre(app, "term.1");
    EXPECT_EQ(clavier, 0) << "a terminal keeps the keyboard";
    EXPECT_EQ(derniere(), "fenetre-focus");
    focusFenetreLibre(app, "term.1");
    EXPECT_EQ(passes.count(), n + 1);
    focusFenetreLibre(app, "card.focus");
    EXPECT_EQ(clavier, 1);
    defocaliserFenetres(app);
    EXPECT_EQ(fenetres().focusId(), std::nullopt);
    EXPECT_EQ(derniere(), "canvas-defocus");
    defocaliserFenetres(app);
    EXPECT_EQ(clavier, 2);
}

TEST_F(Stage, OrphansAreRepairedWhenWindowsGo)
{
    AppState &app = avecTroisFenetres();
    fenetres().setAgrandieId(QStringLiteral("term.2"));
    fenetres().setStageId(QStringLiteral("term.2"));
    fenetres().voliereAvantStage = false;
    fenetres().setVoliereVisible(true);
    fenetres().setFocusId(QStringLiteral("term.3"));

    fenetres().setRangs({{"term.1", 1}, {"term.3", 3}});
    rangerAgrandissementOrphelin(app);
    EXPECT_EQ(fenetres().agrandieId(), std::nullopt);
    EXPECT_EQ(fenetres().stageId(), "term.3") << "the focused one";
    EXPECT_EQ(app.hud().focusedCardId(), "term.3");

    fenetres().setRangs({{"term.1", 1}});
    rangerAgrandissementOrphelin(app);
    EXPECT_EQ(fenetres().stageId(), "term.1") << "else the first visible";

    fenetres().setRangs({});
    rangerAgrandissementOrphelin(app);
    EXPECT_EQ(fenetres().stageId(), std::nullopt);
    EXPECT_FALSE(fenetres().voliereVisible());
}

// The staged card is drawn in the zone the panels leave, whichever of them opens or closes
// while it is on: it once kept the place it had when it went on, under a panel that opened
// later. The way out is said as it goes on, not again when another window takes its place.
TEST_F(Stage, TheStagedCardFollowsThePanelsAndSaysHowToLeave)
{
    AppState &app = avecTroisFenetres();
    bool tutoriel = false;
    choreo().sources.brevetOuvert = [&tutoriel] { return tutoriel; };
    choreo().sources.barreDessinVisible = [] { return StoreDessin::partage().barreVisible(); };
    StoreDessin::partage().setBarreVisible(false);
    NoeudVue vue;
    vue.setApp(&app);
    vue.setNoeudId(QStringLiteral("term.2"));
    ASSERT_TRUE(entrerSurLeStage(app, QStringLiteral("term.2")));
    EXPECT_EQ(etat->hud().toast(), QString::fromUtf8("Stage — Échap pour sortir"));
    etat->hud().setToast(std::nullopt);
    EXPECT_TRUE(entrerSurLeStage(app, QStringLiteral("term.1")));
    EXPECT_EQ(etat->hud().toast(), std::nullopt);
    entrerSurLeStage(app, QStringLiteral("term.2"));

    const auto dansLaZone = [&](const char *quoi) {
        const QRectF zone = zoneStage(app);
        EXPECT_EQ(vue.centre(), zone.center()) << quoi;
        EXPECT_DOUBLE_EQ(vue.taille().width(), zone.width()) << quoi;
    };
    dansLaZone("on the stage");
    tutoriel = true;
    choreo().choreograph(QStringLiteral("brevet-bascule"), true, true);
    dansLaZone("the tutorial's panel opened");
    StoreDessin::partage().setBarreVisible(true);
    dansLaZone("the drawing bar opened");
    tutoriel = false;
    choreo().choreograph(QStringLiteral("brevet-bascule"), true, true);
    StoreDessin::partage().setBarreVisible(false);
    dansLaZone("both closed again");

    // Left, the way out is no longer said; another sentence shown meanwhile stays.
    sortirDuStage(app);
    EXPECT_EQ(etat->hud().toast(), std::nullopt);
    entrerSurLeStage(app);
    etat->showToast(QStringLiteral("Autre chose"));
    sortirDuStage(app);
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("Autre chose"));
}

} // namespace
