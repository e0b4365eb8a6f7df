#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// How an agent tool takes the MCP configuration that starts harlune-mcp.
enum class FormeInjection {
    fichierJSON, // a JSON file named after "--mcp-config" (claude)
    tomlPointe,  // dotted TOML settings, each after "-c" (codex)
};

// How an agent started in a cockpit terminal is attached to the control door: the
// door's variables for every terminal, and for claude and codex the MCP server too.
// Tools are named by their catalogue id. An empty input text counts as absent and
// never yields a variable, a setting or an "env" member.
namespace InjectionPorte {

inline constexpr QStringView nomServeur = u"harlune";
inline constexpr QStringView variableURL = u"HARLUNE_CONTROL_URL";
inline constexpr QStringView variableToken = u"HARLUNE_CONTROL_TOKEN";
inline constexpr QStringView variableNodeId = u"HARLUNE_NODE_ID";

// The tools given the door's MCP server: "claude" and "codex".
const QStringList &idsMCP();
std::optional<FormeInjection> forme(const QString &idCli);
bool parleMCP(const QString &idCli);
// "--mcp-config", whatever the tool.
QString drapeauConfig(const QString &idCli);

// A TOML basic string, quotes included. Control characters other than tab and line
// feed are written \uXXXX: TOML forbids them raw.
QString tomlChaine(const QString &texte);

// {"mcpServers": {"harlune": {"command", "args": [], "env": {the present variables}}}}.
QJsonObject configJSON(const QString &binaireMCP, const QString &url, const QString &token, const QString &nodeId);
// The same, indented, keys sorted, slashes as they are: the per-terminal file's text
// and what `harlunectl mcp-config` prints. "{}" if it cannot be written.
QByteArray configLigne(const QString &binaireMCP, const QString &url, const QString &token, const QString &nodeId);

// The tool's extra launch arguments. For claude, "--mcp-config" and the file. For codex,
// "-c" settings: the server's command, the door's URL and node id, and, in place of the
// token itself (a command line is readable by every local user), the instruction to pass
// HARLUNE_CONTROL_TOKEN on from codex's own environment, which `environnement` fills.
// codex's settings declare the server as `serveur` ("harlune" unless the user's own
// configuration already has a server of that name).
QStringList arguments(const QString &idCli, bool actif, const QString &cheminConfig,
                      const QString &binaireMCP, const QString &url, const QString &token,
                      const QString &nodeId, QStringView serveur = nomServeur);
// The door's present variables for an MCP-speaking tool when `actif`; empty otherwise.
QMap<QString, QString> environnement(const QString &idCli, bool actif, const QString &url, const QString &token,
                                     const QString &nodeId);
// The door's present variables, for any terminal.
QMap<QString, QString> envPipe(const QString &url, const QString &token, const QString &nodeId);

} // namespace InjectionPorte
