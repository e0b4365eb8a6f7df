#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How spoken words are compared: recognisers vary capitals, accents, punctuation and
// apostrophes, and render names only approximately.
namespace TexteVoix {

// Case and accents folded, every character that is not a letter or a digit made a space,
// words joined by single spaces.
QString normaliser(const QString &texte);

// The name of `noms`, as written there, that a heard name designates: an exact match,
// else a name equal to one heard word (list order decides), else the one name that is a
// prefix of what was heard or has it as prefix. Nothing when ambiguous.
std::optional<QString> agent(const QString &entendu, const QStringList &noms);

} // namespace TexteVoix
