#pragma once

#include <QString>

// Whether a terminal was opened by the operator's own gesture (menu, voice, call, shortcut)
// rather than by the cockpit on its own: the tutorial counts only the former.
namespace OrigineOuverture {

inline bool parLOperateur(const QString &raison)
{
    for (const char *debut : {"terminal-ouvrir", "voix-terminal", "appeaux", "raccourci"})
        if (raison.startsWith(QLatin1StringView(debut)))
            return true;
    return false;
}

} // namespace OrigineOuverture
