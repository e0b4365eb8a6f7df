#pragma once

#include "brains/RateLimiter.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <optional>

// Pure rules over the rate limiter's states: the order of a cascade, the next resume, and the
// texts the forge and missions write when a window is used up.
namespace QuotaDecision {

// Available ids first in their order, then paused ones by resume date (ties in plan order).
QStringList filtrer(const QStringList &plan, const QMap<QString, BackendEtat> &etats, const QDateTime &now);
std::optional<QDateTime> prochaineReprise(const QMap<QString, BackendEtat> &etats, const QDateTime &now);
QString traceBascule(const QString &prefere, const std::optional<QString> &remplacant, const QString &raison);
QString promptReprise();
QString missionReprise(const QString &tache);

// The ids whose pause is due at `now`, in ascending order.
QStringList echus(const QMap<QString, BackendEtat> &etats, const QDateTime &now);
// Sets them available in place and returns them.
QStringList appliquerReprises(QMap<QString, BackendEtat> &etats, const QDateTime &now);

// "claude" → "Claude": each word's first letter up, the rest down.
QString capitaliser(const QString &id);

} // namespace QuotaDecision
