#pragma once

#include "windows/PlanFenetres.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonValue;

// One scene of the cockpit: a named workspace, as a rule one project folder, sometimes on an
// SSH host, with the agent windows, terminals, pins and window plan that belong to it.
struct SceneWorkspace {
    QString id{};                       // "principale" for the main scene, else an upper-case UUID
    QString nom{};                      // display name
    QStringList agents{};               // crew roles whose windows belong here, by window rank
    QStringList terminaux{};            // terminal session ids shown while the scene is active
    QStringList epingles{};             // pinned node ids
    QMap<QString, QPointF> positions{}; // saved centres of the pinned nodes
    QMap<QString, QSizeF> tailles{};    // saved sizes of the pinned nodes
    PlanFenetres plan = PlanFenetres::Grille;
    bool planAuto = true;
    std::optional<QString> dossier{};    // local path, or the path as the remote shell reads it
    std::optional<QString> hote{};       // SSH host name; present for a remote scene
    QStringList tmuxDistants{};          // the scene's tmux sessions on its host
    QStringList tmuxLocaux{};            // the scene's local tmux sessions
    QMap<QString, QString> filsLocaux{}; // local tmux session → claude thread last seen in it
    std::optional<double> vueLe{};       // last switch to the scene, seconds since 1970 UTC

    bool operator==(const SceneWorkspace &) const = default;

    // The main scene, used whenever the active id names no scene, named in the interface
    // language of the moment.
    static SceneWorkspace principale();
    // The main scene's name as the cockpit gave it, in any language: it follows the interface
    // language; a name the user gave it instead stays.
    static bool nomDonneParDefaut(const QString &nom);
    // The main scene keeps the name the cockpit gives it in the interface language of the
    // moment; true when `scene` had to change.
    static bool nommerDansLaLangue(SceneWorkspace &scene);

    // The stored form in the session file: absent folder, host and visit leave their key out;
    // every other key is always written.
    QJsonObject versJson() const;
    // Nothing when the value is not an object. Otherwise each key is read by itself: a missing,
    // null or mistyped one (one bad element included) takes its default and reading goes on.
    static std::optional<SceneWorkspace> depuisJson(const QJsonValue &valeur);

    // The name for a new unnamed scene: "Scène n", n from the count plus one, past taken names.
    static QString nomNeuf(const QList<SceneWorkspace> &existants);
    // The label shown for a scene: its name; its host alone when host and name are the same
    // word; else host · name.
    static QString libelle(const QString &nom, const std::optional<QString> &hote);
    QString libelle() const { return libelle(nom, hote); }

    // Leading tilde expanded, trailing slashes dropped; nothing else touched.
    static QString normaliserDossier(const QString &chemin);
    // Blanks trimmed, trailing slashes dropped; the tilde is left to the remote shell.
    static QString normaliserDossierDistant(const QString &chemin);
    static QString nomDeDossier(const QString &chemin);
    static QString nomDeDossierDistant(const QString &chemin); // may be empty

    // The local scene of that folder (remote scenes never match).
    static std::optional<qsizetype> indexDuDossier(const QList<SceneWorkspace> &scenes,
                                                   const QString &dossier);
    // The scene a spoken or typed name designates: by name, else by host, else by folder name,
    // else by id.
    static std::optional<qsizetype> indexDuNom(const QList<SceneWorkspace> &scenes, const QString &nom);
    // The ids that are still alive, in order, repeats kept.
    static QStringList purger(const QStringList &ids, const QSet<QString> &vivants);
};
