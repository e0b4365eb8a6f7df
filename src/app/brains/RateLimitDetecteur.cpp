#include "brains/RateLimitDetecteur.h"

#include "shell/Traduction.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace RateLimitDetecteur {

namespace {

const QStringList marquesLimite{
    QStringLiteral("rate limit"),        QStringLiteral("rate_limit"),      QStringLiteral("ratelimit"),
    QStringLiteral("usage limit"),       QStringLiteral("quota exceeded"),  QStringLiteral("quota_exceeded"),
    QStringLiteral("too many requests"), QStringLiteral("limite de débit"), QStringLiteral("resource_exhausted"),
    QStringLiteral("overloaded_error")};

const QStringList marqueursHeure{QStringLiteral("try again at"), QStringLiteral("réessayez à"), QStringLiteral("resets at"),
                                 QStringLiteral("reset at"), QStringLiteral("available again at")};

QDateTime depuisEpoch(double secondes)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(secondes * 1000.0)), QTimeZone::utc());
}

// Where a key's value starts, past "_ms"/"-ms" when the value is in milliseconds.
struct ValeurCle {
    qsizetype position;
    bool millisecondes;
};

ValeurCle valeurApres(const QString &texte, qsizetype finCle)
{
    const QString suffixe = texte.mid(finCle, 3);
    if (suffixe == QLatin1String("_ms") || suffixe == QLatin1String("-ms"))
        return {finCle + 3, true};
    return {finCle, false};
}

std::optional<QDateTime> dateHTTP(const QString &texte, qsizetype depuis)
{
    static const QRegularExpression motif(QStringLiteral(
        R"(^[\s:="']*[a-z]{3}, (\d{1,2}) ([a-z]{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) gmt)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = motif.match(QStringView(texte).mid(depuis));
    if (!m.hasMatch())
        return std::nullopt;
    static const QStringList mois{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const int numero = int(mois.indexOf(m.captured(2).toLower())) + 1;
    const QDate jour(m.captured(3).toInt(), numero, m.captured(1).toInt());
    const QTime heure(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (numero == 0 || !jour.isValid() || !heure.isValid())
        return std::nullopt;
    return QDateTime(jour, heure, QTimeZone::utc());
}

// The first moment that the local day shows `heure`: the earlier one when the clock shows it
// twice, the end of the gap when the clock skips it.
std::optional<QDateTime> momentLocal(const QDate &jour, const QTime &heure, const QTimeZone &zone)
{
    const qint64 naif = QDateTime(jour, heure, QTimeZone::utc()).toSecsSinceEpoch();
    std::optional<qint64> meilleur;
    for (qint64 ecart : {-86400LL, 0LL, 86400LL}) {
        const int decalage = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(naif + ecart, QTimeZone::utc()));
        const qint64 utc = naif - decalage;
        const QDateTime local = QDateTime::fromSecsSinceEpoch(utc, zone);
        if (local.date() == jour && local.time() == heure && (!meilleur || utc < *meilleur))
            meilleur = utc;
    }
    if (meilleur)
        return QDateTime::fromSecsSinceEpoch(*meilleur, zone);
    // Skipped by a clock change: the moment the clock jumped over it.
    const qint64 avant = naif - zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(naif - 86400, QTimeZone::utc()));
    const QTimeZone::OffsetData transition =
        zone.previousTransition(QDateTime::fromSecsSinceEpoch(avant + 1, QTimeZone::utc()));
    if (!transition.atUtc.isValid())
        return std::nullopt;
    return transition.atUtc.toTimeZone(zone);
}

} // namespace

const QStringList &clesRetry()
{
    static const QStringList cles{QStringLiteral("retry-after"), QStringLiteral("retry_after"), QStringLiteral("retryafter")};
    return cles;
}

bool contient429Isole(const QString &texte)
{
    for (qsizetype i = texte.indexOf(QLatin1String("429")); i >= 0; i = texte.indexOf(QLatin1String("429"), i + 1)) {
        const bool avant = i > 0 && texte.at(i - 1).isDigit();
        const bool apres = i + 3 < texte.size() && texte.at(i + 3).isDigit();
        if (!avant && !apres)
            return true;
    }
    return false;
}

QDateTime borner(const std::optional<QDateTime> &cible, const QDateTime &now)
{
    if (!cible || *cible <= now)
        return now.addSecs(300);
    return std::min(*cible, now.addSecs(43200));
}

std::optional<RateLimitIndice> detecter(const QString &texte, const QDateTime &now)
{
    const QString bas = texte.toLower();
    const bool marque = std::any_of(marquesLimite.cbegin(), marquesLimite.cend(), [&](const QString &m) { return bas.contains(m); });
    if (!marque && !contient429Isole(bas))
        return std::nullopt;
    return RateLimitIndice{borner(echeance(bas, now), now), raisonCourte(bas)};
}

std::optional<QDateTime> echeance(const QString &bas, const QDateTime &now)
{
    if (auto d = epochApresBarre(bas))
        return d;
    if (auto s = secondesApres(bas, clesRetry()))
        return now.addMSecs(std::llround(*s * 1000.0));
    if (auto d = dateApresCle(bas, clesRetry()))
        return d;
    if (auto d = dateISO(bas))
        return d;
    return heureDuJour(bas, now);
}

std::optional<QDateTime> epochApresBarre(const QString &texte)
{
    const qsizetype barre = texte.indexOf(u'|');
    if (barre < 0)
        return std::nullopt;
    qsizetype fin = barre + 1;
    while (fin < texte.size() && texte.at(fin).isDigit())
        ++fin;
    const QString chiffres = texte.mid(barre + 1, fin - barre - 1);
    if (chiffres.size() < 9)
        return std::nullopt;
    bool ok = false;
    double valeur = chiffres.toDouble(&ok);
    if (!ok || valeur <= 0)
        return std::nullopt;
    if (valeur > 1e11)
        valeur /= 1000.0;
    return depuisEpoch(valeur);
}

std::optional<double> secondesApres(const QString &texte, const QStringList &cles)
{
    for (const QString &cle : cles) {
        const qsizetype i = texte.indexOf(cle);
        if (i < 0)
            continue;
        const ValeurCle v = valeurApres(texte, i + cle.size());
        if (dateHTTP(texte, v.position))
            continue;
        qsizetype p = v.position;
        while (p < texte.size() && !texte.at(p).isDigit() && texte.at(p) != u'\n')
            ++p;
        qsizetype fin = p;
        while (fin < texte.size() && texte.at(fin).isDigit())
            ++fin;
        bool ok = false;
        const double n = texte.mid(p, fin - p).toDouble(&ok);
        if (ok && n > 0)
            return v.millisecondes ? n / 1000.0 : n;
    }
    return std::nullopt;
}

std::optional<QDateTime> dateApresCle(const QString &texte, const QStringList &cles)
{
    for (const QString &cle : cles) {
        const qsizetype i = texte.indexOf(cle);
        if (i < 0)
            continue;
        if (auto d = dateHTTP(texte, valeurApres(texte, i + cle.size()).position))
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> dateISO(const QString &bas)
{
    static const QRegularExpression motif(QStringLiteral(R"(\d{4}-\d{2}-\d{2}t\d{2}:\d{2}:\d{2}(z|[+-]\d{2}:?\d{2})?)"));
    static const QRegularExpression zone(QStringLiteral(R"([+-]\d{2}:?\d{2}$)"));
    const auto m = motif.match(bas);
    if (!m.hasMatch())
        return std::nullopt;
    QString texte = m.captured(0).toUpper();
    if (!texte.endsWith(u'Z') && !zone.match(texte).hasMatch())
        texte += u'Z';
    return QuotaDecodeur::date(QJsonValue(texte));
}

std::optional<QDateTime> heureDuJour(const QString &bas, const QDateTime &now, const QTimeZone &zone)
{
    qsizetype position = -1;
    qsizetype longueur = 0;
    for (const QString &marqueur : marqueursHeure) {
        position = bas.indexOf(marqueur);
        if (position >= 0) {
            longueur = marqueur.size();
            break;
        }
    }
    if (position < 0)
        return std::nullopt;
    const QString fenetre = bas.mid(position + longueur, 24);
    static const QRegularExpression motif(QStringLiteral(R"((\d{1,2})(:\d{2})?\s*(am|pm)?)"));
    const auto m = motif.match(fenetre);
    if (!m.hasMatch())
        return std::nullopt;
    const QString trouve = m.captured(0).trimmed();
    const std::optional<QString> meridien = trouve.endsWith(QLatin1String("pm"))   ? std::optional(QStringLiteral("pm"))
                                            : trouve.endsWith(QLatin1String("am")) ? std::optional(QStringLiteral("am"))
                                                                                   : std::nullopt;
    qsizetype fin = 0;
    while (fin < trouve.size() && (trouve.at(fin).isDigit() || trouve.at(fin) == u':'))
        ++fin;
    const QStringList morceaux = trouve.left(fin).split(u':', Qt::SkipEmptyParts);
    if (morceaux.isEmpty())
        return std::nullopt;
    bool ok = false;
    int heure = morceaux[0].toInt(&ok);
    if (!ok || heure > 23)
        return std::nullopt;
    int minute = 0;
    if (morceaux.size() > 1) {
        minute = morceaux[1].toInt(&ok);
        if (!ok)
            minute = 0;
        if (minute >= 60)
            return std::nullopt;
    }
    if (meridien) {
        if (heure < 1 || heure > 12)
            return std::nullopt;
        heure = heure % 12 + (*meridien == QLatin1String("pm") ? 12 : 0);
    }
    const auto moment = momentLocal(now.toTimeZone(zone).date(), QTime(heure, minute), zone);
    if (!moment)
        return std::nullopt;
    return *moment > now ? *moment : moment->addSecs(86400);
}

QString raisonCourte(const QString &bas)
{
    if (bas.contains(QLatin1String("usage limit")) || bas.contains(QLatin1String("quota")))
        return L(QStringLiteral("fenêtre d'abonnement épuisée"));
    if (bas.contains(QLatin1String("too many requests")) || contient429Isole(bas))
        return L(QStringLiteral("débit dépassé (429)"));
    if (bas.contains(QLatin1String("overload")))
        return L(QStringLiteral("service surchargé"));
    return L(QStringLiteral("limite atteinte"));
}

} // namespace RateLimitDetecteur

namespace QuotaDecodeur {

namespace {

std::optional<QDateTime> depuisNombre(std::optional<double> n)
{
    if (!n || !(*n > 0) || !std::isfinite(*n))
        return std::nullopt;
    const double secondes = *n > 1e11 ? *n / 1000.0 : *n;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(secondes * 1000.0)), QTimeZone::utc());
}

std::optional<QDateTime> lireISO(const QString &texte)
{
    // The internet date-time form, with or without a fraction of a second; a zone is required.
    static const QRegularExpression motif(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(\.\d+)?(Z|[+-]\d{2}:?\d{2})$)"));
    const auto m = motif.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    QString zone = m.captured(3);
    if (zone.size() == 5)
        zone.insert(3, u':');
    QString fraction = m.captured(2);
    if (fraction.size() > 4)
        fraction = fraction.left(4);
    const QDateTime d = QDateTime::fromString(m.captured(1) + fraction + zone, Qt::ISODateWithMs);
    return d.isValid() ? std::optional(d.toUTC()) : std::nullopt;
}

} // namespace

std::optional<double> nombre(const QJsonValue &valeur)
{
    if (valeur.isDouble())
        return valeur.toDouble();
    if (valeur.isString()) {
        const QString t = valeur.toString();
        if (t.isEmpty() || t.front().isSpace() || t.back().isSpace())
            return std::nullopt;
        bool ok = false;
        const double n = t.toDouble(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QDateTime> date(const QJsonValue &valeur)
{
    if (valeur.isString()) {
        if (auto d = lireISO(valeur.toString()))
            return d;
    }
    return depuisNombre(nombre(valeur));
}

} // namespace QuotaDecodeur
