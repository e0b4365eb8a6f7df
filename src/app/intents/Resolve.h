#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Numbers read from the digits of a spoken reference, and the bounded edit distance that
// forgives a name misheard by a letter or two. Number words are the grammar's own business.
namespace Resolve {

std::optional<qint64> standaloneNumber(const QString &texte);
QList<qint64> numberCandidates(const QString &texte);
std::optional<qint64> firstInt(const QString &texte);

// Whether `a` becomes `b` with at most `auPlus` single-character edits; characters as the
// user sees them, compared exactly.
bool editDistance(const QString &a, const QString &b, int auPlus);

// Insertions, deletions and substitutions between two lists of characters.
int levenshtein(const QStringList &a, const QStringList &b);

} // namespace Resolve
