#pragma once

#include "kit/agents/AgentCLI.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Marks a local folder as trusted in claude's and codex's own configuration before the agent
// starts there, so that neither waits on a trust question nobody sees from the canvas.
namespace PreConfiance {

// True when a file was written.
bool accorder(const AgentCLI &cli, const QString &dossier, const QString &home);
// The new contents of `.claude.json`, or none when nothing must be written.
std::optional<QByteArray> jsonAvecConfiance(const std::optional<QByteArray> &contenu, const QString &chemin);
// The new text of `.codex/config.toml`, or none when nothing must be written.
std::optional<QString> tomlAvecConfiance(const QString &texte, const QString &chemin);

} // namespace PreConfiance
