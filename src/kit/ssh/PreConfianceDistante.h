#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"

#include <QString>
#include <QStringList>

#include <optional>

// Before claude or codex starts in a folder of a remote host, a script marks that folder
// as trusted in the tool's own settings, so the tool does not stop on its trust question.
namespace PreConfianceDistante {

QString guillemeter(const QString &texte);

// "$HOME" (left for the host's shell) when there is no folder, else the quoted folder.
QString expressionDossier(const std::optional<QString> &dossier);

// Nothing for a tool that has no trust settings to prepare.
std::optional<QString> script(const AgentCLI &cli, const std::optional<QString> &dossier);

// Nothing when the tool has no script, or when the host's destination is refused.
std::optional<QStringList> argumentsSSH(const HoteSSH &hote, const AgentCLI &cli,
                                        const std::optional<QString> &dossier, int timeout);

} // namespace PreConfianceDistante
