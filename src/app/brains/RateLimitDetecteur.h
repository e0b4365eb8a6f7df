#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// That a back-end must rest, until when and why (a short reason in the interface language).
struct RateLimitIndice {
    QDateTime reprise;
    QString raison;
    bool operator==(const RateLimitIndice &) const = default;
};

// Reads an error text for a rate or quota limit and the moment the back-end may serve again.
// Pure functions of their arguments and of the clock value given.
namespace RateLimitDetecteur {

std::optional<RateLimitIndice> detecter(const QString &texte, const QDateTime &now);
// The explicit resume moment of a lower-cased text: an epoch after "|", a retry delay, an ISO
// date, a time of day.
std::optional<QDateTime> echeance(const QString &bas, const QDateTime &now);
std::optional<QDateTime> epochApresBarre(const QString &texte);
// The delay after the first key that gives one: whole seconds, or milliseconds when the key is
// followed by "_ms" or "-ms". A key followed by an HTTP date gives no delay (see dateApresCle).
std::optional<double> secondesApres(const QString &texte, const QStringList &cles);
// The HTTP date written after a key ("retry-after: wed, 21 oct 2015 07:28:00 gmt").
std::optional<QDateTime> dateApresCle(const QString &texte, const QStringList &cles);
std::optional<QDateTime> dateISO(const QString &bas);
std::optional<QDateTime> heureDuJour(const QString &bas, const QDateTime &now,
                                     const QTimeZone &zone = QTimeZone::systemTimeZone());
QString raisonCourte(const QString &bas);

// Whether the text holds "429" with no digit right before or after it.
bool contient429Isole(const QString &texte);
// The earlier of the target and twelve hours ahead; a target not after now gives five minutes.
QDateTime borner(const std::optional<QDateTime> &cible, const QDateTime &now);

const QStringList &clesRetry();

} // namespace RateLimitDetecteur

// The loose readers the usage decoders share: numbers as numbers or numeric texts, dates as
// ISO texts or epoch seconds or milliseconds.
namespace QuotaDecodeur {

std::optional<double> nombre(const QJsonValue &valeur);
std::optional<QDateTime> date(const QJsonValue &valeur);

} // namespace QuotaDecodeur
