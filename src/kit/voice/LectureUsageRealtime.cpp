#include "kit/voice/LectureUsageRealtime.h"

#include "kit/voice/JSONVoix.h"

#include <algorithm>

namespace LectureUsageRealtime {

std::optional<TourRealtime> lire(const QJsonObject &objet)
{
    const QJsonValue reponse = objet.value(QStringLiteral("response"));
    if (!reponse.isObject())
        return std::nullopt;
    const QJsonValue usage = reponse.toObject().value(QStringLiteral("usage"));
    if (!usage.isObject())
        return std::nullopt;
    const QJsonObject u = usage.toObject();
    const QJsonObject entree = u.value(QStringLiteral("input_token_details")).toObject();
    const QJsonObject sortie = u.value(QStringLiteral("output_token_details")).toObject();
    const QJsonObject cache = entree.value(QStringLiteral("cached_tokens_details")).toObject();
    const auto n = [](const QJsonObject &o, const char *cle) {
        return JSONVoix::entier(o.value(QLatin1StringView(cle))).value_or(0);
    };
    TourRealtime tour;
    tour.texteEntreeNonCache = std::max<qint64>(n(entree, "text_tokens") - n(cache, "text_tokens"), 0);
    tour.audioEntreeNonCache = std::max<qint64>(n(entree, "audio_tokens") - n(cache, "audio_tokens"), 0);
    tour.entreeCachee = n(entree, "cached_tokens");
    tour.texteSortie = n(sortie, "text_tokens");
    tour.audioSortie = n(sortie, "audio_tokens");
    return tour;
}

std::optional<TourRealtime> lire(const QString &texte)
{
    const auto objet = JSONVoix::objet(texte);
    return objet ? lire(*objet) : std::nullopt;
}

} // namespace LectureUsageRealtime
