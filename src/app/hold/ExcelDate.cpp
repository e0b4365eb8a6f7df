#include "hold/ExcelDate.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace ExcelDate {

QString iso(double serial)
{
    // Beyond year 9999 either way no calendar writing makes sense: the number stays as is.
    if (!std::isfinite(serial) || std::fabs(serial) > 2.9e6)
        return QString::number(serial, 'g', 15);
    // To the nearest second, so that 0.75 of a day stored as 0.74999… still reads 18:00.
    const auto secondes = qint64(std::llround((serial - 25569.0) * 86400.0));
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(secondes, QTimeZone::utc());
    const bool heure = serial - std::floor(serial) > 0.0001;
    return instant.toString(heure ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

} // namespace ExcelDate
