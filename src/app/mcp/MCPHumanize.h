#pragma once

#include <QString>

#include <optional>

// What a person hears and reads of MCP tools: a title for a call, a label for an argument,
// a short form of a long value, the name of a call awaiting its green light, and results
// rewritten for the ear. Pure; titles and labels come in the interface language.
namespace MCPHumanize {

QString title(const QString &toolQualified, const std::optional<QString> &intent);
QString spokenConfirmation(const QString &toolQualified, const std::optional<QString> &resolvedTarget);
QString keyLabel(const QString &key);
QString shortValue(const QString &value);
QString forEar(const QString &texte);
QString tidyMoney(const QString &texte);
QString capitalizedFirst(const QString &texte);

} // namespace MCPHumanize
