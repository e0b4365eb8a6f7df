#include "voicecost/MetriquesVoix.h"

#include "voicecost/PrixRealtime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

void UsageTourVoix::normaliser()
{
    if (texteEntree + audioEntree == 0 && entree > 0)
        audioEntree = entree;
    if (texteSortie + audioSortie == 0 && sortie > 0)
        audioSortie = sortie;
    if (cacheTexte + cacheAudio == 0 && cache > 0) {
        cacheTexte = std::min(texteEntree, cache);
        cacheAudio = std::min(audioEntree, cache - cacheTexte);
    }
}

void MetriquesVoix::ajouter(const UsageTourVoix &u, const std::optional<PrixRealtime> &prix)
{
    const auto pos = [](qint64 n) { return std::max<qint64>(n, 0); };
    ++tours;
    tokensEntree += pos(u.entree);
    tokensSortie += pos(u.sortie);
    tokensCache += pos(u.cache);
    detail.entree += pos(u.entree);
    detail.sortie += pos(u.sortie);
    detail.cache += pos(u.cache);
    detail.texteEntree += pos(u.texteEntree);
    detail.audioEntree += pos(u.audioEntree);
    detail.texteSortie += pos(u.texteSortie);
    detail.audioSortie += pos(u.audioSortie);
    detail.cacheTexte += pos(u.cacheTexte);
    detail.cacheAudio += pos(u.cacheAudio);
    if (prix)
        usd += CoutTourVoix::usd(u, *prix);
}

QString MetriquesVoix::ligne(double dureeSecondes) const
{
    return QString::asprintf("session metrics: duree=%.1fs tours=%lld tokens_in=%lld tokens_out=%lld cached=%lld "
                             "outils=%lld reconnexions=%lld annonces=%lld usd=%.4f",
                             std::max(dureeSecondes, 0.0), tours, tokensEntree, tokensSortie, tokensCache,
                             appelsOutils, reconnexions, annonces, std::max(usd, 0.0));
}

QJsonObject MetriquesVoix::champs() const
{
    return {{"tours", tours},
            {"tokens_in", tokensEntree},
            {"tokens_out", tokensSortie},
            {"cached", tokensCache},
            {"outils", appelsOutils},
            {"reconnexions", reconnexions},
            {"annonces", annonces},
            {"usd", std::round(std::max(usd, 0.0) * 10000.0) / 10000.0}};
}

std::optional<qint64> LectureUsageVoix::entier(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (v.isString()) {
        static const QRegularExpression forme(QStringLiteral(R"(\A[+-]?\d+\z)"));
        QString t = v.toString();
        while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
            t.remove(0, 1);
        while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t'))
            t.chop(1);
        if (!forme.match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<UsageTourVoix> LectureUsageVoix::lire(const QJsonObject &objet)
{
    QJsonObject u;
    const QJsonValue reponse = objet.value(QStringLiteral("response"));
    if (reponse.isObject() && reponse.toObject().value(QStringLiteral("usage")).isObject())
        u = reponse.toObject().value(QStringLiteral("usage")).toObject();
    else if (objet.value(QStringLiteral("usage")).isObject())
        u = objet.value(QStringLiteral("usage")).toObject();
    else
        return std::nullopt;
    const QJsonObject itd = u.value(QStringLiteral("input_token_details")).toObject();
    const QJsonObject otd = u.value(QStringLiteral("output_token_details")).toObject();
    const QJsonObject ctd = itd.value(QStringLiteral("cached_tokens_details")).toObject();
    const auto n = [](const QJsonObject &o, const char *cle) { return entier(o.value(QLatin1StringView(cle))); };
    const auto z = [&n](const QJsonObject &o, const char *cle) { return n(o, cle).value_or(0); };
    UsageTourVoix t;
    t.entree = n(u, "input_tokens").value_or(z(itd, "text_tokens") + z(itd, "audio_tokens"));
    t.sortie = n(u, "output_tokens").value_or(z(otd, "text_tokens") + z(otd, "audio_tokens"));
    if (auto c = n(itd, "cached_tokens"))
        t.cache = *c;
    else if (auto c2 = n(u, "cached_tokens"))
        t.cache = *c2;
    else if (auto c3 = n(u, "cached"))
        t.cache = *c3;
    else
        t.cache = z(ctd, "text_tokens") + z(ctd, "audio_tokens");
    t.texteEntree = z(itd, "text_tokens");
    t.audioEntree = z(itd, "audio_tokens");
    t.texteSortie = z(otd, "text_tokens");
    t.audioSortie = z(otd, "audio_tokens");
    t.cacheTexte = z(ctd, "text_tokens");
    t.cacheAudio = z(ctd, "audio_tokens");
    t.normaliser();
    return t;
}

double WatchdogReponseRealtime::seuil(const QProcessEnvironment &env)
{
    QString t = env.value(QStringLiteral("WX_VOIX_WATCHDOG"));
    while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == u' ' || t.back() == u'\t'))
        t.chop(1);
    const auto v = nombreDecimal(t);
    return v && *v > 0 ? *v : 20.0;
}

bool DebugVoix::actif(const QProcessEnvironment &env)
{
    const QString t = env.value(QStringLiteral("WX_VOIX_DEBUG")).trimmed().toLower();
    return !t.isEmpty() && t != u"0" && t != u"false" && t != u"non";
}

bool DebugVoix::estBruitAudio(const QString &trame)
{
    return trame.contains(QStringLiteral("audio.delta")) || trame.contains(QStringLiteral("audio_transcript.delta")) ||
           trame.contains(QStringLiteral("transcript.delta"));
}
