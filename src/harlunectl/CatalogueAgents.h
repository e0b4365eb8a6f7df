#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The agent tools `ouvrir_agent` may name: identifiers and the other names people use,
// in catalogue order, with the phrase matcher that finds one in free text.
namespace CatalogueAgents {

QStringList ids();

// Lower case, no diacritics, quotes and dashes as spaces, punctuation dropped, single spaces.
QString plier(const QString &texte);

// The id of the tool a phrase names: an exact id first, else the longest whole-word name.
std::optional<QString> depuisPhrase(const QString &phrase);

} // namespace CatalogueAgents
