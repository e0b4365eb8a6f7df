#pragma once

#include <QString>
#include <QStringList>

// The one text folding of the kit: case, diacritics and width, with no locale.
// Every caller that matches names or phrases starts from here and adds only its own
// extra folding (punctuation, spaces, dashes).
namespace Pliage {

// Compatibility decomposition (so full-width and ligature forms meet their plain
// letters), non-spacing marks dropped, then Unicode case folding.
QString plier(const QString &texte);

// A folded text made a phrase to match word tables against: apostrophes, hyphens and
// underscores part words, sentence punctuation and quotes go, white space becomes single spaces.
QString enPhrase(const QString &plie);

// Trim white space other than line breaks at both ends.
QString rognerEspaces(const QString &texte);

// Trim only spaces and tabs at both ends.
QString rognerEspacesTabs(const QString &texte);

// The pieces between line-break characters (LF, VT, FF, CR, NEL, LS, PS), empty ones kept:
// a CR LF pair holds an empty line between its two characters.
QStringList lignes(const QString &texte);

} // namespace Pliage
