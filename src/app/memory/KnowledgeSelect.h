#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The keyword words of a text and a count of a word among words that forgives endings, shared
// by the memory search, the ranking of lessons and the choice of skills. Pure; any thread.
namespace KnowledgeSelect {

// French words too common to tell texts apart.
const QSet<QString> &stop();

// The folded text (case, diacritics) cut into its runs of letters and digits, in order.
QStringList mots(const QString &texte);

// Folded (case, diacritics), cut into runs of letters and digits; runs of at least three
// characters that are not stop words, in text order, repeats kept.
QStringList tokens(const QString &texte);

// How many of `tokens` match `mot`: equal, or, for a word of four characters or more, one
// begins with the other. Repeats count.
int matchCount(const QString &mot, const QStringList &tokens);

} // namespace KnowledgeSelect
