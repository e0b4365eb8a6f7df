#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How freely the cockpit may call a tool: at once, with an announcement, or only after the
// user's green light. Fixed per tool when its server lists it.
enum class MCPToolPolicy { read, write, guarded };

QString toRaw(MCPToolPolicy policy);
std::optional<MCPToolPolicy> mcpToolPolicyFromRaw(const QString &raw); // the three raw texts, exactly
// The label printed between brackets in the catalogue and the journals; always French.
QString label(MCPToolPolicy policy);

namespace MCPToolPolicies {

// The lower-cased words of a tool name: cut at "_", "-", "." and before a capital that follows
// a non-capital.
QStringList segments(const QString &nom);
// A reading verb first is read; any risky word is guarded; a reporting word is read; else guarded.
MCPToolPolicy infer(const QString &nom);
// The server entry's "guarded" then "read" fragments (substrings, any case), then the name.
MCPToolPolicy pour(const QString &nom, const QStringList &guardedTools, const QStringList &readTools);

} // namespace MCPToolPolicies
