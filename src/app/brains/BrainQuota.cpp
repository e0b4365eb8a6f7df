#include "brains/BrainQuota.h"

#include "shell/Traduction.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

long long arrondi(double x)
{
    return std::llround(x); // halves away from zero
}

std::optional<QJsonObject> racine(const QByteArray &json)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QJsonObject sousObjet(const QJsonObject &o, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles)
        if (o.value(QLatin1String(cle)).isObject())
            return o.value(QLatin1String(cle)).toObject();
    return o;
}

QString montant(double solde)
{
    QString texte = QString::number(solde, 'f', solde < 1 ? 3 : 2);
    return texte.replace(u'.', u',');
}

} // namespace

QString BrainQuota::resume() const
{
    QStringList parties;
    for (const QuotaFenetre &f : fenetres)
        parties.append(f.nom + u' ' + QString::number(arrondi(f.pourcentUtilise)) + QStringLiteral(" %"));
    if (soldeUSD)
        parties.append(Lf(QStringLiteral("%@ $ restants"), montant(*soldeUSD)));
    return parties.join(QStringLiteral(" · "));
}

std::optional<QuotaFenetre> BrainQuota::fenetreLaPlusTendue() const
{
    std::optional<QuotaFenetre> tendue;
    for (const QuotaFenetre &f : fenetres)
        if (!tendue || f.pourcentUtilise > tendue->pourcentUtilise)
            tendue = f;
    return tendue;
}

namespace QuotaDecodeur {

QString nomFenetre(std::optional<double> minutes, const QString &repli)
{
    if (minutes && *minutes > 0) {
        if (*minutes >= 1440)
            return QString::number(arrondi(*minutes / 1440)) + u'j';
        return QString::number(arrondi(*minutes / 60)) + u'h';
    }
    return repli == QLatin1String("primary") ? L(QStringLiteral("principale")) : L(QStringLiteral("secondaire"));
}

std::optional<BrainQuota> anthropic(const QByteArray &json, const QString &brain)
{
    const auto haut = racine(json);
    if (!haut)
        return std::nullopt;
    const QJsonObject r = sousObjet(*haut, {"usage", "data"});
    QList<QuotaFenetre> fenetres;
    const std::pair<const char *, const char *> cles[] = {{"five_hour", "5h"}, {"seven_day", "7j"}, {"seven_day_opus", "7j-opus"}};
    for (const auto &[cle, nom] : cles) {
        if (!r.value(QLatin1String(cle)).isObject())
            continue;
        const QJsonObject w = r.value(QLatin1String(cle)).toObject();
        std::optional<double> pct;
        if (const auto u = nombre(w.value(QStringLiteral("utilization"))))
            pct = *u <= 1 ? *u * 100 : *u;
        else
            pct = nombre(w.value(QStringLiteral("used_percent")));
        if (!pct)
            continue;
        auto reset = date(w.value(QStringLiteral("resets_at")));
        if (!reset)
            reset = date(w.value(QStringLiteral("reset_at")));
        fenetres.append({QString::fromUtf8(nom), *pct, reset});
    }
    if (fenetres.isEmpty())
        return std::nullopt;
    return BrainQuota{brain, fenetres, std::nullopt, QDateTime::currentDateTimeUtc()};
}

std::optional<BrainQuota> codex(const QByteArray &json, const QDateTime &now, const QString &brain)
{
    const auto haut = racine(json);
    if (!haut)
        return std::nullopt;
    const QJsonObject r = sousObjet(*haut, {"rate_limits"});
    QList<QuotaFenetre> fenetres;
    for (const char *cle : {"primary", "secondary"}) {
        if (!r.value(QLatin1String(cle)).isObject())
            continue;
        const QJsonObject w = r.value(QLatin1String(cle)).toObject();
        std::optional<double> pct = nombre(w.value(QStringLiteral("used_percent")));
        if (!pct)
            if (const auto u = nombre(w.value(QStringLiteral("utilization"))))
                pct = *u <= 1 ? *u * 100 : *u;
        if (!pct)
            continue;
        std::optional<QDateTime> reset;
        if (const auto s = nombre(w.value(QStringLiteral("resets_in_seconds"))))
            reset = now.addMSecs(std::llround(*s * 1000));
        else
            reset = date(w.value(QStringLiteral("resets_at")));
        fenetres.append({nomFenetre(nombre(w.value(QStringLiteral("window_minutes"))), QString::fromUtf8(cle)), *pct, reset});
    }
    if (fenetres.isEmpty())
        return std::nullopt;
    return BrainQuota{brain, fenetres, std::nullopt, QDateTime::currentDateTimeUtc()};
}

std::optional<BrainQuota> openrouter(const QByteArray &json, const QString &brain)
{
    const auto haut = racine(json);
    if (!haut)
        return std::nullopt;
    const QJsonObject r = sousObjet(*haut, {"data"});
    const auto total = nombre(r.value(QStringLiteral("total_credits")));
    if (!total)
        return std::nullopt;
    const double solde = *total - nombre(r.value(QStringLiteral("total_usage"))).value_or(0);
    return BrainQuota{brain, {}, solde, QDateTime::currentDateTimeUtc()};
}

} // namespace QuotaDecodeur

namespace RateLimitDetecteur {

std::optional<RateLimitIndice> depuisUsage(const BrainQuota &quota, double seuil, const QDateTime &now)
{
    const auto f = quota.fenetreLaPlusTendue();
    if (!f || f->pourcentUtilise < seuil)
        return std::nullopt;
    return RateLimitIndice{borner(f->resetAt.value_or(now.addSecs(300)), now),
                           Lf(QStringLiteral("fenêtre %@ à %lld %%"), f->nom, qint64(arrondi(f->pourcentUtilise)))};
}

} // namespace RateLimitDetecteur
