#include "windows/OperationsFenetres.h"

#include "canvas/Choregraphe.h"
#include "intents/CrewName.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "settings/RangementFenetres.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreMachine.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

namespace {

// Turning windows over: the spring every card turns on.
AnimationLayout ressortRetournement()
{
    return AnimationLayout::ressort(0.55, 0.82);
}

void observerBrevet(AppState &app, GesteBrevet geste)
{
    if (const auto &observer = app.choregraphe().sources.observerBrevet)
        observer(geste);
}

// The active scene's workspace, changed in place; nothing when no scene is active.
void changerSceneActive(AppState &app, const std::function<void(SceneWorkspace &)> &changement)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    for (SceneWorkspace &s : scenes)
        if (s.id == geo.sceneActive()) {
            changement(s);
            geo.setScenes(std::move(scenes));
            return;
        }
}

void demarrerResumesVivants(AppState &app)
{
    if (const auto &demarrer = app.choregraphe().sources.demarrerResumesVivants)
        demarrer();
}

void oublierLaFenetre(AppState &app, AgentKind kind)
{
    // Its place, size and pin; the on-device summary sessions have no counterpart here.
    app.choregraphe().oublierLeNoeud(FenetreAgent::idPour(kind));
}

} // namespace

namespace OperationsFenetres {

void ouvrirFenetre(AppState &app, AgentKind kind, const QString &reason)
{
    FenetresStore &f = app.fenetres();
    const bool dejaOuverte = f.estOuverte(kind);
    f.setFenetres(FenetreMachine::ouvrir(f.fenetres(), kind));
    f.setFocus(kind);
    if (const auto &rafraichir = app.choregraphe().sources.rafraichirResumeDeterministe)
        rafraichir(kind);
    if (!dejaOuverte)
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Fenêtre ouverte : %@"), crewName(kind)));
    demarrerResumesVivants(app);
    if (RangementFenetres::aLOuverture())
        app.demanderRangement(reason);
    else
        app.choregraphe().poserSansDeranger(FenetreAgent::idPour(kind));
}

void fermerFenetre(AppState &app, AgentKind kind)
{
    FenetresStore &f = app.fenetres();
    if (!f.estOuverte(kind))
        return;
    const bool avaitLeFocus = f.focus() == kind;
    f.setFenetres(FenetreMachine::fermer(f.fenetres(), kind));
    if (avaitLeFocus)
        f.setFocus(f.fenetres().isEmpty() ? std::nullopt : std::optional(f.fenetres().last().kind));
    oublierLaFenetre(app, kind);
    StageFenetres::rangerAgrandissementOrphelin(app);
    if (RangementFenetres::aLaFermeture())
        app.demanderRangement(QStringLiteral("fenetre-fermer"));
}

void fermerToutesLesFenetres(AppState &app)
{
    FenetresStore &f = app.fenetres();
    for (const FenetreAgent &fenetre : QList<FenetreAgent>(f.fenetres()))
        oublierLaFenetre(app, fenetre.kind);
    f.setFenetres({});
    f.setFocusId(std::nullopt);
    StageFenetres::rangerAgrandissementOrphelin(app);
    app.choreograph(QStringLiteral("fenetres-fermer"), true, false);
}

void retournerFenetre(AppState &app, AgentKind kind)
{
    FenetresStore &f = app.fenetres();
    if (!f.estOuverte(kind))
        return;
    {
        FenetresStore::Transition t(f, ressortRetournement());
        f.setFenetres(FenetreMachine::retourner(f.fenetres(), kind));
    }
    observerBrevet(app, GesteBrevet::carteRetournee);
}

void retournerToutesLesFenetres(AppState &app)
{
    FenetresStore &f = app.fenetres();
    if (f.fenetres().isEmpty())
        return;
    {
        FenetresStore::Transition t(f, ressortRetournement());
        f.setFenetres(FenetreMachine::retournerToutes(f.fenetres()));
    }
    observerBrevet(app, GesteBrevet::carteRetournee);
}

bool poserVersoDeLaFlotte(AppState &app, bool verso)
{
    FenetresStore &f = app.fenetres();
    TerminauxStore &terminaux = app.terminaux();
    if (f.fenetres().isEmpty() && terminaux.sessions().isEmpty())
        return false;
    if (verso)
        observerBrevet(app, GesteBrevet::carteRetournee);
    if (!f.fenetres().isEmpty()) {
        FenetresStore::Transition t(f, ressortRetournement());
        f.setFenetres(FenetreMachine::poserVerso(f.fenetres(), verso));
    }
    if (!terminaux.sessions().isEmpty())
        terminaux.poserVersoDesTerminaux(verso);
    return true;
}

void appliquerPlan(AppState &app, PlanFenetres plan, const std::optional<QString> &vedette)
{
    FenetresStore &f = app.fenetres();
    changerSceneActive(app, [plan](SceneWorkspace &s) {
        s.plan = plan;
        s.planAuto = false;
    });
    f.setPlan(plan);
    f.setPlanAuto(false);
    if (vedette && f.idsOrdonnes().contains(*vedette)) {
        f.setFocusId(*vedette);
        f.setVedetteId(*vedette);
    }
    f.setAgrandieId(std::nullopt);
    f.setSelecteurPlanVisible(false);
    if (vedette) {
        observerBrevet(app, GesteBrevet::vedettePosee);
        observerBrevet(app, GesteBrevet::regardPorte);
    }
    // Featuring a window is its own gesture: its pass is not the tidying too, so the tutorial is
    // not told of that pass.
    std::function<void(GesteBrevet)> tutoriel;
    if (vedette)
        tutoriel = app.choregraphe().sources.observerBrevet.prendre();
    app.choreograph(QStringLiteral("plan-") + toRaw(plan), true, true);
    if (tutoriel)
        app.choregraphe().sources.observerBrevet = std::move(tutoriel);
    app.scheduleSave();
}

void activerPlanAuto(AppState &app)
{
    FenetresStore &f = app.fenetres();
    changerSceneActive(app, [](SceneWorkspace &s) { s.planAuto = true; });
    f.setPlanAuto(true);
    f.setAgrandieId(std::nullopt);
    f.setSelecteurPlanVisible(false);
    app.choreograph(QStringLiteral("plan-auto"), true, true);
    app.scheduleSave();
}

void basculerSelecteurPlan(AppState &app, std::optional<bool> visible)
{
    FenetresStore &f = app.fenetres();
    FenetresStore::Transition t(f, AnimationLayout::easeOut(0.16));
    f.setSelecteurPlanVisible(visible.value_or(!f.selecteurPlanVisible()));
}

void basculerVoliere(AppState &app, std::optional<bool> visible)
{
    FenetresStore &f = app.fenetres();
    {
        FenetresStore::Transition t(f, AnimationLayout::easeOut(0.22));
        f.setVoliereVisible(visible.value_or(!f.voliereVisible()));
    }
    if (f.voliereVisible())
        demarrerResumesVivants(app);
    // The layout zone narrows or widens with the sidebar; the stage keeps its own frame.
    if (!f.stageActif() && !f.noeuds().isEmpty())
        app.choreograph(QStringLiteral("voliere"), true, false);
}

void ouvrirDepuisVoliere(AppState &app, const QString &id)
{
    FenetresStore &f = app.fenetres();
    const bool surLeStage = f.stageActif();
    // The keyboard follows a change of focus; a click on the row of the terminal already in
    // focus changes none, yet the user asked for that terminal: it takes the keyboard again.
    const auto clavierSiDejaAuRegard = [&app, id, deja = f.focusId() == id] {
        if (deja)
            if (const auto surface = app.terminaux().surface(id))
                surface->prendreLeClavier();
    };
    if (const auto scene = sceneDuNoeud(app, id); scene && *scene != app.geo().sceneActive())
        if (const auto &basculer = app.choregraphe().sources.basculerScene)
            basculer(*scene);
    if (surLeStage) {
        StageFenetres::entrerSurLeStage(app, id);
        f.setFocusId(id);
        app.hud().setFocusedCardId(id);
        clavierSiDejaAuRegard();
        return;
    }
    CadrageCanvas::amenerAuRegard(app, id);
    f.setFocusId(id);
    app.hud().setFocusedCardId(id);
    clavierSiDejaAuRegard();
    if (!f.voliereVisible())
        basculerVoliere(app, true);
}

void brancher(AppState &app)
{
    const auto tache = [&app](QLatin1StringView nom, std::function<void(AppState &)> effet) {
        BusWx::observerEnTache(nom, &app, [&app, effet](const QVariant &) { effet(app); });
    };
    tache(NomsWx::wxToggleVoliere, [](AppState &a) { basculerVoliere(a); });
    // Leave the stage; else put a window on it; else say there is none.
    tache(NomsWx::wxBasculerStage, [](AppState &a) {
        if (!StageFenetres::sortirDuStage(a) && !StageFenetres::entrerSurLeStage(a))
            a.showToast(L(QStringLiteral("Aucune fenêtre à mettre sur le stage")));
    });
    CascadeEchap &echap = app.cascadeEchap();
    echap.installer(
        CascadeEchap::Etape::selecteurPlan, [&app] { return app.fenetres().selecteurPlanVisible(); },
        [&app] { basculerSelecteurPlan(app, false); });
    echap.installer(
        CascadeEchap::Etape::stage, [&app] { return app.fenetres().stageActif(); },
        [&app] { StageFenetres::sortirDuStage(app); });
}

std::optional<QString> sceneDuNoeud(const AppState &app, const QString &id)
{
    const QString role = id.startsWith(QLatin1StringView("fen.")) ? id.mid(4) : QString();
    for (const SceneWorkspace &s : app.geo().scenes())
        if (s.terminaux.contains(id) || (!role.isEmpty() && s.agents.contains(role)))
            return s.id;
    return std::nullopt;
}

} // namespace OperationsFenetres
