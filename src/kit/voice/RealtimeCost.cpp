#include "kit/voice/RealtimeCost.h"

#include <cmath>

namespace RealtimeCost {

Estimation estimate(double inSeconds, double outSeconds)
{
    const double entree = 10.0 * inSeconds;
    const double sortie = 20.0 * outSeconds;
    return {qint64(std::round(entree + sortie)), entree / 1'000'000.0 * 10.0 + sortie / 1'000'000.0 * 20.0};
}

QString line(double durationSeconds, double inSeconds, double outSeconds)
{
    return QStringLiteral("Realtime — %1 s · ~%2 $")
        .arg(durationSeconds, 0, 'f', 1)
        .arg(estimate(inSeconds, outSeconds).usd, 0, 'f', 4);
}

} // namespace RealtimeCost
