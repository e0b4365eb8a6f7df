#pragma once

#include "terminals/ConfigTerminal.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

struct AgentCLI;
class TerminauxStore;

// The user's own shell, opened like an agent terminal so that it shows in the terminal
// list, on the canvas and in the voice vocabulary.
namespace ShellNu {

// The tool record that stands for the plain shell.
const AgentCLI &cli();

// SHELL when it names something, else the login shell of the password database, else bash.
QString chemin(const QMap<QString, QString> &env);

// A login shell in the folder, with the curated environment.
ConfigTerminal configuration(const QString &dossier, const QMap<QString, QString> &env, const QString &home);

// Where the current scene is: its folder (none for a remote scene) and its host's name.
struct Scene {
    std::optional<QString> dossier;
    std::optional<QString> hote;
};

// Opens a terminal the way every opener does; answers the new session id, or none.
using Ouvreur = std::function<std::optional<QString>(const AgentCLI &cli, const ConfigTerminal &config,
                                                     const QString &raison)>;

// Opens the shell on this machine, even when the scene runs on a host (the user is told).
std::optional<QString> ouvrir(TerminauxStore &store, const QString &raison, const Scene &scene,
                              const Ouvreur &ouvrirTerminal);

} // namespace ShellNu
