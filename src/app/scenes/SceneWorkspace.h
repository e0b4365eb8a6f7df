#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One scene of the cockpit: a named workspace, as a rule one project folder, sometimes on an
// SSH host, holding the terminals shown while it is active. The fields the cockpit reads so far.
struct SceneWorkspace {
    QString id{};                  // "principale" for the main scene, else a UUID
    QString nom{};                 // display name
    QStringList terminaux{};       // ids of the terminal sessions that belong to the scene
    std::optional<QString> hote{}; // SSH host name; present for a remote scene

    bool operator==(const SceneWorkspace &) const = default;

    // The main scene, used whenever the active id names no scene. Its name is taken in the
    // interface language of its first use and kept for the rest of the process.
    static const SceneWorkspace &principale();

    // The label shown for a scene: its name; its host alone when host and name are the same
    // word; else host · name.
    static QString libelle(const QString &nom, const std::optional<QString> &hote);
    QString libelle() const { return libelle(nom, hote); }
};
