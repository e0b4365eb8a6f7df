#include "session/DateSession.h"

#include <QTimeZone>

#include <cmath>

namespace DateSession {

namespace {
const QDateTime origine(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

double versSecondes(const QDateTime &date)
{
    return double(origine.msecsTo(date)) / 1000.0;
}

QDateTime depuisSecondes(double secondes)
{
    return origine.addMSecs(qint64(std::llround(secondes * 1000.0)));
}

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
