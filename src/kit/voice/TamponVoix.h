#pragma once

#include <QString>

// The part of a terminal's text that is read aloud or returned: the last lines, cleaned,
// capped in length.
namespace TamponVoix {

inline constexpr int lignesMax = 14;
inline constexpr int caracteresMax = 600;

// Control characters (tab excepted) removed, lines trimmed, runs of blank lines made one,
// the last `lignes` lines kept; beyond `caracteres` user-perceived characters, "(…) "
// and the last ones.
QString aLire(const QString &texte, int lignes, int caracteres);

} // namespace TamponVoix
