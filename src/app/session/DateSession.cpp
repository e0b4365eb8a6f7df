#include "session/DateSession.h"

#include "shell/NoteItem.h"

#include <cmath>

namespace DateSession {

double versJson(const QDateTime &date)
{
    return versSecondes(date);
}

std::optional<QDateTime> depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        return std::nullopt;
    const double secondes = valeur.toDouble();
    // Beyond a few thousand years the millisecond count no longer fits: not a date we wrote.
    if (!std::isfinite(secondes) || std::fabs(secondes) > 1e11)
        return std::nullopt;
    return depuisSecondes(secondes);
}

} // namespace DateSession
