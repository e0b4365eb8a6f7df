#pragma once

#include "scenes/SceneWorkspace.h"

#include "kit/agents/AgentCLI.h"
#include "shell/Crochet.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppState;

// The calls a scene operation makes into subsystems that plug in on their own, each doing
// nothing until its owner sets it.
struct CrochetsScenes {
    // The remote half of a scene coming back: its host's tmux sessions reopen.
    Crochet<void(const QString &sceneId)> rebrancherSceneDistante{"CrochetsScenes::rebrancherSceneDistante",
                                                                  [](const QString &) {}};
    // The folder panel: title, message, confirm button, the folder it opens in; `choisi` gets
    // the chosen folder's path, and is not called when the user cancels.
    Crochet<void(const QString &titre, const QString &message, const QString &bouton, const QString &depart,
                 std::function<void(const QString &choisi)> choisi)>
        demanderDossier{"CrochetsScenes::demanderDossier",
                        [](const QString &, const QString &, const QString &, const QString &,
                           std::function<void(const QString &)>) {}};
};

// What the cockpit does with its scenes: capture what the canvas shows into the active scene,
// switch (capture, then put the target back and re-attach its tmux sessions), create, close,
// find by name or folder, and keep each scene's terminal records in step with the terminals.
// GUI thread only; tmux is asked off it.
namespace OperationsScenes {

// The hooks of this cockpit's scene operations, made on first use and kept as long as it.
CrochetsScenes &crochets(AppState &app);

// ---- Terminals of a scene.
std::optional<SceneWorkspace> sceneDuTerminal(const AppState &app, const QString &id);
// A tmux session opened on `hote` while the active scene is shown, kept in its tmuxDistants.
void noterTmuxDeScene(AppState &app, const QString &hote, const QString &tmux);
// That session, ended on `hote`, leaves the scenes that keep it beside its host's name.
void oublierTmuxDistant(AppState &app, const QString &hote, const QString &tmux);
// Every scene forgets that local tmux session.
void oublierTmuxLocal(AppState &app, const QString &tmux);
void attacherTerminalALaScene(AppState &app, const QString &id, const std::optional<QString> &tmux);
void detacherTerminalDesScenes(AppState &app, const QString &id);
QMap<QString, QString> filsDesSessionsLocales(const AppState &app);
std::optional<QString> filDeReprise(const AppState &app, const SceneWorkspace &scene, const QString &tmux,
                                    const AgentCLI &cli);

// ---- Capture and switch.
void capturerSceneCourante(AppState &app);
void basculerScene(AppState &app, const QString &id);
// The active scene's crew windows, pins, their places and sizes, and its plan, on the canvas:
// read back from the session file, they must be there before the next save captures the canvas.
void reposerSceneActive(AppState &app);
// Re-attaches the scene's local tmux sessions that no window shows: probes tmux off the GUI
// thread, and drops the answer when the user has switched away meanwhile.
void rebrancherSceneLocale(AppState &app, const QString &id);
// The re-attachment proper, once tmux has answered; without tmux on this machine the sessions
// start again outside it, and the user is told so. `gesteDemande`: the user's gesture count
// when the re-attachment was asked, when that was before now.
void rebrancherSceneLocale(AppState &app, const QString &id, const QMap<QString, QString> &cwdParTmux,
                           const QSet<QString> &vivants, bool avecTmux = true,
                           std::optional<quint64> gesteDemande = std::nullopt);
// Whether the active scene lists a local session of `cli` that its re-attachment, not run yet
// in this process, is still to bring back (joined, or started again).
bool aRamener(const AppState &app, const QString &cli);

// ---- Creation, closing, listing.
QString nouvelleScene(AppState &app, const std::optional<QString> &nom, const std::optional<QString> &dossier);
void fermerScene(AppState &app, const QString &id);
QStringList nomsScenes(const AppState &app);
bool allerALaScene(AppState &app, const QString &nom);
void basculerGalerieScenes(AppState &app, std::optional<bool> visible = std::nullopt);

// ---- Folder scenes.
// The folder a spoken name designates: a local scene's folder, else the first existing
// candidate directory.
std::optional<QString> dossierNomme(const AppState &app, const QString &nom);
// The folder's scene, created when missing; does not switch.
QString assurerSceneDossier(AppState &app, const QString &dossier);
void allerAuDossier(AppState &app, const QString &dossier);
void nouvelleSceneDossierParPanneau(AppState &app);

// ---- By voice.
void nouvelleSceneLocaleALaVoix(AppState &app, const std::optional<QString> &dossier);

} // namespace OperationsScenes
