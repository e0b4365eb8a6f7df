#pragma once

#include <QString>
#include <QStringList>

// Texts counted and cut as the user sees them: by grapheme cluster, so an accented letter
// written as two code points, or an emoji, is never split.
namespace Graphemes {

qsizetype compter(const QString &texte);

// The text cut into its user-visible characters, in order.
QStringList liste(const QString &texte);

// The first `limite` characters.
QString debut(const QString &texte, qsizetype limite);

// The text itself when it has at most `limite` characters, else its first `limite`
// characters followed by "…".
QString tronquer(const QString &texte, qsizetype limite);

// The text itself when it has at most `limite` characters, else its first `limite` - 1
// characters followed by "…": never longer than `limite`.
QString abreger(const QString &texte, qsizetype limite);

} // namespace Graphemes
