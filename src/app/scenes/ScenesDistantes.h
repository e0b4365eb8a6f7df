#pragma once

#include "kit/ssh/HoteSSH.h"
#include "scenes/SceneWorkspace.h"
#include "shell/Crochet.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppState;

// Scenes whose terminals live on one SSH host, in one folder there or none: finding or
// creating the scene of a host and folder, going to it, and reopening the tmux sessions it
// remembers on the host when it comes back. GUI thread only.
class ScenesDistantes : public QObject {
    Q_OBJECT
public:
    // The scene operations this one calls; each does nothing until it is connected.
    struct Crochets {
        Crochet<void()> capturerSceneCourante{"ScenesDistantes::Crochets::capturerSceneCourante"};
        Crochet<void(const QString &id)> basculerScene{"ScenesDistantes::Crochets::basculerScene"};
    };

    // The state's one instance, made on first use and living as long as the state.
    static ScenesDistantes &de(AppState &app);

    Crochets crochets;

    // The id of the scene of that host (folded name) and folder, created when missing; does
    // not switch.
    QString assurerSceneDistante(const QString &hote, const std::optional<QString> &dossier);
    // Creates or joins the scene of a spoken host name and goes to it; false, with a toast and
    // a spoken sentence, when no host of the table answers to that name.
    bool nouvelleSceneDistante(const QString &hote, const std::optional<QString> &dossier);
    // When none of the scene's terminals is open, reopens its tmux sessions on its host, or
    // says why not; then, in any scene, reopens those it keeps on other hosts ("hote:nom")
    // that no terminal holds. Probes the hosts for the next time; never waits for the probe.
    void rebrancherSceneDistante(const QString &id);

    // A scene's record of a tmux session on a host that is not its own.
    static QString entreeAutreHote(const QString &hote, const QString &tmux);
    struct EntreeDistante {
        QString hote;
        QString tmux;
        bool operator==(const EntreeDistante &) const = default;
    };
    // None for a bare name (a session on the scene's own host).
    static std::optional<EntreeDistante> lireEntree(const QString &entree);

    // The first scene of that host and folder: host names folded, a scene without folder only
    // for a request without one, folders compared once normalised; an empty folder is none.
    static std::optional<qsizetype> indexDeScene(const QList<SceneWorkspace> &scenes, const QString &hote,
                                                 const std::optional<QString> &dossier);
    // The table's record of a scene's host, names compared folded, as the verdict compares them.
    static std::optional<HoteSSH> hoteDeLaScene(const QList<HoteSSH> &hotes, const QString &nom);

private:
    explicit ScenesDistantes(AppState &app);
    void rebrancherHoteDeLaScene(const SceneWorkspace &scene);
    void rebrancherAutresHotes(const SceneWorkspace &scene);

    AppState &m_app;
};
