#pragma once

#include <QString>

namespace Intents {

// The grammar's folding of `texte` (`plier`), from the kit's folding of it already made: the
// text is folded again only where it holds a character the grammar keeps as it is.
QString phraseDe(const QString &texte, const QString &plieKit);

} // namespace Intents
