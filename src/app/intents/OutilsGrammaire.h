#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

// Small text tests shared by the grammar's parsers. Word tables and orders are folded, so a
// word is what lies between single spaces.
namespace Intents::outils {

QStringList mots(const QString &texte);
QSet<QString> ensemble(const QString &texte);
qsizetype nombreMots(const QString &texte);

// The text begins with the word followed by a space.
bool commencePar(const QString &texte, QStringView mot);
// The text is the word, or begins with it followed by a space.
bool estOuCommencePar(const QString &texte, QStringView mot);
// The word stands inside the text with a space on each side.
bool entoure(const QString &texte, QStringView mot);
bool contientUn(const QString &texte, std::initializer_list<QStringView> morceaux);
bool unMotParmi(const QSet<QString> &mots, std::initializer_list<QStringView> candidats);

// Trims the given characters from both ends.
QString rogner(const QString &texte, QStringView caracteres);
// Trims white space and line breaks.
QString rognerBlancs(const QString &texte);

// Case and diacritics folded, nothing else: for tests on raw text.
QString sansAccents(const QString &texte);

// Accents dropped, everything else as it is (case, apostrophes, punctuation).
QString sansDiacritiques(const QString &texte);

// The text folded character for character (case and accents), so that a place found in it is
// the same place in the text: for searching raw text without case or accents.
QString replierUnPourUn(const QString &texte);
// The first place of `aiguille` (folded) in `texte`, without case or accents; -1 when absent.
qsizetype chercher(const QString &texte, const QString &aiguille, qsizetype depuis = 0);

// The first entry that begins `texte`, with the text that follows it.
struct Prefixe {
    QString entree;
    QString reste;
};
std::optional<Prefixe> premierPrefixe(const QString &texte, std::initializer_list<QStringView> entrees);

} // namespace Intents::outils
