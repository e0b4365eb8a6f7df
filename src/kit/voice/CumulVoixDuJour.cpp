#include "kit/voice/CumulVoixDuJour.h"

#include "kit/voice/JSONVoix.h"

#include <climits>
#include <cmath>

QString CumulVoixDuJour::jourDe(const QDateTime &date, const QTimeZone &calendrier)
{
    const QDate d = date.toTimeZone(calendrier).date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

CumulVoixDuJour CumulVoixDuJour::ajoutant(double cout, const QDateTime &le, const QTimeZone &calendrier) const
{
    const double montant = std::isnan(cout) || cout < 0 ? 0.0 : cout;
    const QString cle = jourDe(le, calendrier);
    if (jour == cle)
        return {jour, usd + montant, sessions + 1};
    return {cle, montant, 1};
}

std::optional<QString> CumulVoixDuJour::ligne(const QDateTime &le, const QTimeZone &calendrier) const
{
    if (sessions < 1 || jour != jourDe(le, calendrier))
        return std::nullopt;
    return QStringLiteral("Aujourd'hui : %1 conversation%2 · ~%3 $")
        .arg(sessions)
        .arg(sessions == 1 ? QString() : QStringLiteral("s"))
        .arg(usd, 0, 'f', 2);
}

QJsonObject CumulVoixDuJour::versJSON() const
{
    return {
        {QStringLiteral("jour"), jour}, {QStringLiteral("usd"), usd}, {QStringLiteral("sessions"), sessions}};
}

std::optional<CumulVoixDuJour> CumulVoixDuJour::depuisJSON(const QJsonObject &objet)
{
    const auto jour = JSONVoix::texte(objet, QStringLiteral("jour"));
    const QJsonValue usd = objet.value(QStringLiteral("usd"));
    const auto sessions = JSONVoix::entier(objet.value(QStringLiteral("sessions")));
    if (!jour || !usd.isDouble() || !sessions || *sessions < INT_MIN || *sessions > INT_MAX)
        return std::nullopt;
    return CumulVoixDuJour{*jour, usd.toDouble(), int(*sessions)};
}
