#include "session/DateSession.h"

#include <cmath>

namespace DateSession {

double versJson(const QDateTime &date) { return double(date.toMSecsSinceEpoch() - origineMs) / 1000.0; }

std::optional<QDateTime> depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        return std::nullopt;
    const double secondes = valeur.toDouble();
    // Beyond a few thousand years the millisecond count no longer fits: not a date we wrote.
    if (!std::isfinite(secondes) || std::fabs(secondes) > 1e11)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(origineMs + qint64(std::llround(secondes * 1000.0)), Qt::UTC);
}

} // namespace DateSession
