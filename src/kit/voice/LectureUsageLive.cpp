#include "kit/voice/LectureUsageLive.h"

#include "kit/voice/JSONVoix.h"
#include "kit/voice/LiveRealtime.h"

#include <algorithm>

namespace LectureUsageLive {

TourRealtime dorsal(const QJsonObject &usage)
{
    const auto n = [](const QJsonObject &o, const char *cle) {
        return JSONVoix::entier(o.value(QLatin1StringView(cle))).value_or(0);
    };
    const qint64 entree = n(usage, "input_tokens");
    const qint64 cache = n(usage.value(QStringLiteral("input_tokens_details")).toObject(), "cached_tokens");
    TourRealtime tour;
    tour.texteEntreeNonCache = std::max<qint64>(entree - cache, 0);
    tour.entreeCachee = cache;
    tour.texteSortie = n(usage, "output_tokens");
    return tour;
}

double usdVoix(qint64 secondes)
{
    return double(std::max<qint64>(secondes, 0)) / 60.0 * LiveRealtime::usdParMinute;
}

QString ligne(qint64 secondes)
{
    return QStringLiteral("GPT-Live — %1 s · ~%2 $ (voix)")
        .arg(std::max<qint64>(secondes, 0))
        .arg(usdVoix(secondes), 0, 'f', 4);
}

} // namespace LectureUsageLive
