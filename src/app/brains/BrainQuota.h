#pragma once

#include "brains/RateLimitDetecteur.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One usage window of an account: its short name ("5h", "7j"), the share used in percent, and
// when it resets.
struct QuotaFenetre {
    QString nom;
    double pourcentUtilise = 0;
    std::optional<QDateTime> resetAt;
    bool operator==(const QuotaFenetre &) const = default;
};

// One back-end's usage at one reading: windows, or a credit balance.
struct BrainQuota {
    QString brain;
    QList<QuotaFenetre> fenetres;
    std::optional<double> soldeUSD;
    QDateTime releveA;

    // "5h 42 % · 7j 80 %", "12,50 $ restants".
    QString resume() const;
    // The most used window; the earlier one on a tie.
    std::optional<QuotaFenetre> fenetreLaPlusTendue() const;
    bool operator==(const BrainQuota &) const = default;
};

namespace QuotaDecodeur {

std::optional<BrainQuota> anthropic(const QByteArray &json, const QString &brain);
std::optional<BrainQuota> codex(const QByteArray &json, const QDateTime &now, const QString &brain);
std::optional<BrainQuota> openrouter(const QByteArray &json, const QString &brain);
QString nomFenetre(std::optional<double> minutes, const QString &repli);

} // namespace QuotaDecodeur

namespace RateLimitDetecteur {

// A pause before the tightest window runs out: at `seuil` percent or more, until it resets.
std::optional<RateLimitIndice> depuisUsage(const BrainQuota &quota, double seuil, const QDateTime &now);

} // namespace RateLimitDetecteur
