#pragma once

#include "kit/agents/AgentCLI.h"

#include <QString>
#include <QStringList>

// The agents' settings turned into launch arguments, read from the user defaults at each
// launch: a changed setting applies to the next agent started, never to a running one.

// The tool's own switch for running without asking permission, when the user turned it on.
namespace SansGardeFou {

inline constexpr auto prefixeCle = "agent.fonce.";

std::optional<QString> drapeau(const QString &idCli);
QStringList drapeauxArmes(const QString &idCli);

} // namespace SansGardeFou

// Terse answers, handed to claude as an appended system prompt.
namespace ModeCaveman {

inline constexpr auto cle = "agents.caveman";
extern const QString texte;

QStringList drapeauxArmes(const QString &idCli);

} // namespace ModeCaveman

namespace FlagsCLI {

inline constexpr auto prefixeCle = "agent.flags.";
inline constexpr auto optionPrompt = "--append-system-prompt";

// The user's flags text cut into arguments: spaces, tabs and line feeds separate, single or
// double quotes group (and are dropped), an unclosed quote runs to the end; no escapes.
QStringList decouper(const QString &texte);
QStringList flags(const QString &idCli);

// The tool with `flags` after its own arguments; unchanged for an empty list.
AgentCLI armer(const AgentCLI &cli, const QStringList &flags);
// The tool with everything the settings add: no guard rail, direct answers (claude), terse
// answers (claude), then the user's own flags. Arming twice adds them twice.
AgentCLI armer(const AgentCLI &cli);

} // namespace FlagsCLI
