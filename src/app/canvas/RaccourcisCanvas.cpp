#include "canvas/RaccourcisCanvas.h"

#include "aviary/OperationsDocuments.h"
#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "canvas/NavigationClavier.h"
#include "canvas/PalierCanvas.h"
#include "drawing/StoreDessin.h"
#include "files/FenetreFichiers.h"
#include "files/SelectionFichiers.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SessionTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/FermetureNoeud.h"
#include "windows/OperationsFenetres.h"

#include <algorithm>
#include <cstring>

namespace RaccourcisCanvas {

std::optional<int> chiffre(int keyCode)
{
    static constexpr int codes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int i = 0; i < 9; ++i)
        if (codes[i] == keyCode)
            return i + 1;
    return std::nullopt;
}

void nouveauTerminalAuClavier(AppState &app)
{
    for (const AgentCLI &cli : AgentCLI::tous()) {
        if (cli.disponible()) {
            app.posteTerminaux().ouvrirTerminal(cli, {.reason = QStringLiteral("raccourci")});
            return;
        }
    }
    app.showToast(L(QStringLiteral("Aucun lanceur installé — voir Réglages ▸ Agents & CLIs")));
}

void dupliquerAuClavier(AppState &app)
{
    StoreDessin &dessin = StoreDessin::partage();
    if (!dessin.selectionIds().isEmpty()) {
        dessin.dupliquerSelection();
        return;
    }
    // The terminal the user clicked holds the focus, not the gaze: it is the one meant, as for
    // closing.
    const auto id = app.hud().focusedCardId() ? app.hud().focusedCardId() : app.fenetres().focusId();
    if (id && id->startsWith(QLatin1StringView("term."))) {
        if (const auto session = app.terminaux().session(*id)) {
            const QString raison = QStringLiteral("raccourci-dupliquer");
            if (session->hote)
                app.posteTerminaux().ouvrirTerminalSurHote(session->cli, *session->hote, raison);
            else
                app.posteTerminaux().ouvrirTerminal(session->cli,
                                                    {.dossier = session->cwd, .reason = raison});
            return;
        }
    }
    app.showToast(L(QStringLiteral("Rien à dupliquer — tenez une forme ou un terminal")));
}

void basculerAimantAuClavier(AppState &app)
{
    StoreDessin &dessin = StoreDessin::partage();
    dessin.setAimantGrille(!dessin.aimantGrille());
    app.showToast(L(dessin.aimantGrille() ? QStringLiteral("Aimant de grille armé")
                                          : QStringLiteral("Aimant de grille désarmé")));
}

void zoomerAuClavier(AppState &app, double f)
{
    if (app.fenetres().stageActif())
        return;
    LayoutStore &geo = app.geo();
    const double s = geo.canvasScale();
    const double t = s > 0 && f > 0
                         ? std::min(std::max(f * s, ReglagePalier::echelleMin()), ReglagePalier::echelleMax)
                         : s;
    if (t == s)
        return;
    cameraMueeALaMain(app);
    const QPointF a = CadrageCanvas::zoneVisible(app).center();
    const QPointF o = geo.canvasOffset();
    geo.setCamera(a - (a - o) * (t / s), t, AnimationLayout::ressort(0.28, 0.88));
}

void cameraMueeALaMain(AppState &app)
{
    Choregraphe &choreo = app.choregraphe();
    choreo.gesteCameraJusqua = app.horloge().maintenant().addMSecs(500);
    choreo.cameraPanneeParLHumain = true;
}

void allerAuNoeudDeRang(AppState &app, int n)
{
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    if (n < 1 || n > chaine.size()) {
        app.showToast(Lf(QStringLiteral("Il n'y a pas de nœud n° %lld sur le canvas"), qint64(n)));
        return;
    }
    CadrageCanvas::amenerAuRegard(app, chaine[n - 1]);
}

void fermerNoeudAuRegard(AppState &app)
{
    // A click gives a window the focus, not the gaze: the card the user just chose is the one
    // meant, as for the door's close.
    const auto id = app.hud().focusedCardId() ? app.hud().focusedCardId() : app.fenetres().focusId();
    if (!id) {
        app.showToast(L(QStringLiteral("Aucun nœud au regard — Tab ou Ctrl+1 pour en tenir un")));
        return;
    }
    switch (KindsNoeud::pour(*id).value_or(KindNoeud::note)) {
    // The kinds a key closes; a card or mission that cannot be found closes nothing, silently.
    case KindNoeud::terminal:
    case KindNoeud::document:
    case KindNoeud::flux:
    case KindNoeud::conversation:
    case KindNoeud::headless:
    case KindNoeud::mission:
    case KindNoeud::fichiers:
        FermetureNoeud::fermer(app, *id);
        break;
    default:
        app.showToast(L(QStringLiteral("Ce nœud-là ne se ferme pas au clavier")));
        break;
    }
}

std::optional<QString> sceneSuivante(const QStringList &ids, const std::optional<QString> &active, int pas)
{
    const qsizetype n = ids.size();
    if (n < 2)
        return std::nullopt;
    const qsizetype i = active ? ids.indexOf(*active) : -1;
    if (i < 0)
        return ids.first();
    return ids[((i + pas) % n + n) % n];
}

void sceneSuivanteAuClavier(AppState &app, int pas)
{
    QStringList ids;
    for (const SceneWorkspace &s : app.geo().scenes())
        ids.append(s.id);
    const auto cible = sceneSuivante(ids, app.geo().sceneActive(), pas);
    if (!cible) {
        app.showToast(L(QStringLiteral("Une seule scène — rien où circuler")));
        return;
    }
    NavigationScenes::de(app).basculerScene(*cible);
}

void observerLeMenu(AppState &app)
{
    const auto tache = [&app](QLatin1StringView nom, std::function<void(AppState &)> effet) {
        BusWx::observerEnTache(nom, &app, [&app, effet](const QVariant &) { effet(app); });
    };
    tache(NomsWx::wxToutVoir, [](AppState &a) { CadrageCanvas::toutVoir(a); });
    tache(NomsWx::wxZoomAvant, [](AppState &a) { zoomerAuClavier(a, facteurZoom); });
    tache(NomsWx::wxZoomArriere, [](AppState &a) { zoomerAuClavier(a, 1 / facteurZoom); });
    tache(NomsWx::wxBasculerAimant, [](AppState &a) { basculerAimantAuClavier(a); });
    tache(NomsWx::wxNouveauTerminal, [](AppState &a) { nouveauTerminalAuClavier(a); });
    tache(NomsWx::wxDupliquer, [](AppState &a) { dupliquerAuClavier(a); });
    tache(NomsWx::wxFermerNoeud, [](AppState &a) { fermerNoeudAuRegard(a); });
    tache(NomsWx::wxGalerieScenes, [](AppState &a) { NavigationScenes::de(a).basculerGalerieAuMenu(); });
    tache(NomsWx::wxSceneSuivante, [](AppState &a) { sceneSuivanteAuClavier(a, 1); });
    // A file no program of the desktop opens, shown as a document window.
    BusWx::observer(NomsWx::wxOuvrirEnTexte, &app, [&app](const QVariant &chemin) {
        if (chemin.typeId() == QMetaType::QString && !chemin.toString().isEmpty())
            OperationsDocuments::ouvrirDocument(app, QUrl::fromLocalFile(chemin.toString()),
                                                QStringLiteral("menu-en-texte"));
    });
}

} // namespace RaccourcisCanvas
