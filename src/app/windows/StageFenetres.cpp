#include "windows/StageFenetres.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"

#include <algorithm>

namespace {

bool actif(const std::function<bool()> &source)
{
    return source && source();
}

void quitterLeStage(FenetresStore &f)
{
    const std::optional<bool> avant = f.voliereAvantStage;
    f.voliereAvantStage.reset();
    FenetresStore::Transition t(f, AnimationLayout::easeOut(0.18));
    f.setStageId(std::nullopt);
    if (avant)
        f.setVoliereVisible(*avant);
}

QString phraseSortie() { return L(QStringLiteral("Stage — Échap pour sortir")); }

} // namespace

namespace StageFenetres {

QRectF zoneStage(const AppState &app)
{
    const QSizeF V = app.choregraphe().viewport();
    const SourcesCanvas &s = app.choregraphe().sources;
    const double gauche = actif(s.barreDessinVisible) ? 66 : 14;
    const double droite = (app.fenetres().voliereVisible() ? 306 : 14) + (actif(s.brevetOuvert) ? 322 : 0);
    const double largeur = std::max(std::max(V.width(), 400.0) - gauche - droite, 240.0);
    const double hauteur = std::max(std::max(V.height(), 300.0) - 32 - 106, 180.0);
    const double echelle = app.geo().canvasScale() > 0.01 ? app.geo().canvasScale() : 0.01;
    const QPointF o = app.geo().canvasOffset();
    return QRectF((gauche - o.x()) / echelle, (32 - o.y()) / echelle, largeur / echelle, hauteur / echelle);
}

std::optional<StageLentille::Place> placeStage(const AppState &app, const QString &id)
{
    const FenetresStore &f = app.fenetres();
    if (f.stageId() != id || !f.placeOrdonnee(id))
        return std::nullopt;
    const QRectF zone = zoneStage(app);
    return StageLentille::Place{
        zone.center(), QSizeF(std::max(zone.width(), 320.0), std::max(zone.height(), 220.0)), 1, true};
}

bool entrerSurLeStage(AppState &app, const std::optional<QString> &id)
{
    FenetresStore &f = app.fenetres();
    const QStringList visibles = f.idsOrdonnes();
    if (visibles.isEmpty())
        return false;
    const std::optional<QString> candidat = id ? id : f.agrandieId() ? f.agrandieId() : f.focusId();
    const QString cible = candidat && visibles.contains(*candidat) ? *candidat : visibles.first();
    f.setSelecteurPlanVisible(false);
    if (f.stageActif()) {
        f.setStageId(cible);
        return true;
    }
    f.voliereAvantStage = f.voliereVisible();
    {
        FenetresStore::Transition t(f, AnimationLayout::easeOut(0.22));
        f.setStageId(cible);
        f.setVoliereVisible(true);
    }
    if (f.agrandieId()) {
        f.setAgrandieId(std::nullopt);
        app.choreograph(QStringLiteral("stage-absorbe-agrandi"), false, false);
    }
    if (const auto &demarrer = app.choregraphe().sources.demarrerResumesVivants)
        demarrer();
    // Nothing on the stage itself shows the way out; the canvas around it is hidden.
    app.showToast(phraseSortie());
    return true;
}

bool sortirDuStage(AppState &app)
{
    FenetresStore &f = app.fenetres();
    if (!f.stageActif())
        return false;
    quitterLeStage(f);
    // The way out, once taken, is no longer said.
    if (app.hud().toast() == phraseSortie())
        app.hud().setToast(std::nullopt);
    return true;
}

void basculerAgrandirFenetre(AppState &app, const QString &id)
{
    FenetresStore &f = app.fenetres();
    if (f.agrandieId() == id) {
        f.setAgrandieId(std::nullopt);
        app.choreograph(QStringLiteral("fenetre-restaurer"));
        return;
    }
    f.setAgrandieId(f.placeOrdonnee(id) ? std::optional(id) : std::nullopt);
    f.setFocusId(id);
    app.choreograph(QStringLiteral("fenetre-agrandir"));
}

void restaurerLesFenetres(AppState &app)
{
    FenetresStore &f = app.fenetres();
    if (!f.agrandieId())
        return;
    f.setAgrandieId(std::nullopt);
    app.choreograph(QStringLiteral("fenetre-restaurer"));
}

bool fenetreReduite(const AppState &app, const QString &id)
{
    const FenetresStore &f = app.fenetres();
    if (f.stageActif())
        return f.stageId() != id;
    return f.masquees().contains(id) || (f.agrandieId() && *f.agrandieId() != id);
}

double zIndexFenetre(const AppState &app, const QString &id)
{
    const FenetresStore &f = app.fenetres();
    if (f.stageActif())
        return f.stageId() == id ? 46 : 39;
    if (f.agrandieId() == id)
        return 46;
    if (f.focusId() == id)
        return 42;
    const auto i = f.placeOrdonnee(id);
    return i ? 40 + double(*i) / 1000 : 40;
}

void focusFenetreLibre(AppState &app, const QString &id)
{
    FenetresStore &f = app.fenetres();
    if (f.focusId() == id)
        return;
    // A terminal keeps the keyboard; any other window takes it from the text fields.
    if (!id.startsWith(QLatin1StringView("term.")))
        if (const auto &rendre = app.choregraphe().sources.rendreLeClavier)
            rendre();
    f.setFocusId(id);
    app.choreograph(QStringLiteral("fenetre-focus"));
}

void defocaliserFenetres(AppState &app)
{
    FenetresStore &f = app.fenetres();
    if (!f.focusId())
        return;
    if (const auto &rendre = app.choregraphe().sources.rendreLeClavier)
        rendre();
    f.setFocusId(std::nullopt);
    app.choreograph(QStringLiteral("canvas-defocus"));
}

void rangerAgrandissementOrphelin(AppState &app)
{
    FenetresStore &f = app.fenetres();
    const QStringList visibles = f.idsOrdonnes();
    if (f.agrandieId() && !visibles.contains(*f.agrandieId()))
        f.setAgrandieId(std::nullopt);
    if (!f.stageActif())
        return;
    QString cible;
    if (visibles.contains(*f.stageId()))
        cible = *f.stageId();
    else if (f.focusId() && visibles.contains(*f.focusId()))
        cible = *f.focusId();
    else if (!visibles.isEmpty())
        cible = visibles.first();
    else {
        quitterLeStage(f);
        return;
    }
    if (cible != f.stageId()) {
        f.setStageId(cible);
        f.setFocusId(cible);
        app.hud().setFocusedCardId(cible);
    }
}

} // namespace StageFenetres
