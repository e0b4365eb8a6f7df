#include "intents/Intents.h"

// The grammar's steps whose readers belong to subsystems that are not in the cockpit yet. Each
// declines, so the order goes on to the next step, until its subsystem fills it in.
namespace Intents {

// Memory, skills, brains and the night watch's report.
Resultat adeMemoire(const QString &, const QString &)
{
    return std::nullopt;
}

Resultat adeQuotas(const QString &)
{
    return std::nullopt;
}

bool adeEstVeille(const QString &)
{
    return false;
}

} // namespace Intents
