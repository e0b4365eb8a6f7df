#include "background/JobsCalcul.h"

#include "shell/Traduction.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace JobsCalcul {

namespace {

QDateTime reference(const JobRecurrent &job)
{
    return job.dernierTir.value_or(job.creeA);
}

} // namespace

std::optional<QDateTime> instantLocal(const QDate &jour, int heure, int minute, const QTimeZone &zone)
{
    // The wall-clock time read as if it were UTC, then shifted by each offset the zone holds
    // around that day: an offset that maps back onto itself is a real occurrence.
    const QDateTime mur(jour, QTime(heure, minute), QTimeZone::utc());
    if (!mur.isValid())
        return std::nullopt;
    if (!zone.isValid())
        return mur;
    const int avant = zone.offsetFromUtc(mur.addSecs(-86400));
    const int apres = zone.offsetFromUtc(mur.addSecs(86400));
    std::optional<QDateTime> premier;
    for (const int decalage : {avant, apres}) {
        const QDateTime utc = mur.addSecs(-decalage);
        if (zone.offsetFromUtc(utc) == decalage && (!premier || utc < *premier))
            premier = utc;
    }
    if (premier)
        return premier;
    // In a gap: the clock jumps over this time, so the first existing time after it is the
    // moment of the jump.
    const QTimeZone::OffsetData saut = zone.previousTransition(mur.addSecs(-avant));
    if (saut.atUtc.isValid())
        return saut.atUtc;
    return std::nullopt;
}

std::optional<QDateTime> prochainTirAttendu(const JobRecurrent &job, const QTimeZone &calendrier)
{
    if (!job.actif)
        return std::nullopt;
    const QDateTime ref = reference(job);
    if (!ref.isValid())
        return std::nullopt;
    if (const auto *q = std::get_if<JobPlanning::Quotidien>(&job.planning.cas)) {
        const int heure = std::clamp(q->heure, 0, 23);
        const int minute = std::clamp(q->minute, 0, 59);
        const QDate jour = calendrier.isValid() ? ref.toTimeZone(calendrier).date() : ref.toUTC().date();
        for (int k = -1; k <= 3; ++k) {
            const auto t = instantLocal(jour.addDays(k), heure, minute, calendrier);
            if (t && *t > ref)
                return t;
        }
        return std::nullopt;
    }
    const double s = std::get<JobPlanning::Intervalle>(job.planning.cas).secondes;
    const double borne = std::isnan(s) ? 1.0 : std::clamp(s, 1.0, 1e12);
    return ref.addMSecs(qint64(std::llround(borne * 1000)));
}

QStringList aTirer(const QList<JobRecurrent> &jobs, const QDateTime &now, const QSet<QString> &enVol,
                   const QTimeZone &calendrier)
{
    QStringList dus;
    for (const JobRecurrent &j : jobs) {
        if (enVol.contains(j.id) || !j.actif)
            continue;
        if (j.dernierTir && j.dernierTir->msecsTo(now) < qint64(gardeSecondes * 1000))
            continue;
        const auto t = prochainTirAttendu(j, calendrier);
        if (t && *t <= now)
            dus.append(j.id);
    }
    return dus;
}

QString prochain(const JobRecurrent &job, const QDateTime &now, const QTimeZone &calendrier)
{
    const auto t = job.actif ? prochainTirAttendu(job, calendrier) : std::nullopt;
    if (!t)
        return L(QStringLiteral("désactivé"));
    const double d = now.msecsTo(*t) / 1000.0;
    if (d <= 0)
        return L(QStringLiteral("imminent"));
    return Lf(QStringLiteral("dans %@"), dureeCourte(d));
}

QString dureeCourte(double secondes)
{
    // Beyond what a 64-bit count of seconds holds, the duration reads as that count's maximum.
    constexpr double plafond = 9.2e18;
    const double r = std::isnan(secondes) ? 0 : std::round(std::clamp(secondes, -plafond, plafond));
    const qint64 s = qint64(r);
    if (s < 60)
        return Lf(QStringLiteral("%lld s"), s);
    if (s < 3600)
        return Lf(QStringLiteral("%lld min"), s / 60);
    if (s < 86400)
        return Lf(QStringLiteral("%lld h"), s / 3600);
    return Lf(QStringLiteral("%lld j"), s / 86400);
}

} // namespace JobsCalcul
