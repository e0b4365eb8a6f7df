#pragma once

#include "background/JobRecurrent.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The scheduling arithmetic of recurring jobs. Pure: the time zone is given, never read.
namespace JobsCalcul {

// A job fired less than this long ago is never due again, whatever its schedule.
inline constexpr double gardeSecondes = 0.5;

// The ids of the jobs due at `now`, in list order.
QStringList aTirer(const QList<JobRecurrent> &jobs, const QDateTime &now, const QSet<QString> &enVol,
                   const QTimeZone &calendrier);
// When the job should fire next, counted from its last fire (or its creation); none while
// it rests. A daily time that a clock change skips moves to the next existing time; one that
// happens twice counts at its first occurrence.
std::optional<QDateTime> prochainTirAttendu(const JobRecurrent &job, const QTimeZone &calendrier);
// « dans 5 min », « imminent » or « désactivé », in the interface language.
QString prochain(const JobRecurrent &job, const QDateTime &now, const QTimeZone &calendrier);
// « 45 s », « 1 min », « 2 h », « 3 j ».
QString dureeCourte(double secondes);

// The first instant of `jour` whose wall-clock time in `zone` is `heure`:`minute`:00, or the
// first existing time after it when a clock change skips it.
std::optional<QDateTime> instantLocal(const QDate &jour, int heure, int minute, const QTimeZone &zone);

} // namespace JobsCalcul
