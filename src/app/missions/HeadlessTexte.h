#pragma once

#include "headless/EtatHeadless.h"
#include "missions/ExecuteurCible.h"
#include "missions/Mission.h"
#include "missions/TacheCrew.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The small pure pieces of the headless road of crew tasks.
namespace ChoixExecuteur {
// Never `Auto`: an automatic task goes headless only for the roles that write code, and only
// when its title does not read like forge work.
ExecuteurCible pour(const TacheCrew &tache, bool claudeDispo);
} // namespace ChoixExecuteur

// The instruction texts of a headless run; always French, never translated.
namespace ConsigneHeadless {
QString corps(const TacheCrew &tache, const Mission &mission);
QString contrat(const QString &chantier);
QString reprise(const QString &raison);
} // namespace ConsigneHeadless

namespace QuotaHeadless {
// The quota statuses, lower-case, that mean the tool's window is spent.
const QSet<QString> &statutsEpuises();
} // namespace QuotaHeadless

namespace MissionHeadlessTexte {
// cout(usd) lives with the headless card, which shows it too.
QString cout(double usd);
// The tools called (the last `max`), then the turns and the refusals.
QStringList journalDuFlux(const SuiviHeadless &suivi, qsizetype max);
} // namespace MissionHeadlessTexte

// The instruction of one task within its mission: its title, the mission's title when the task
// does not already say it, and the resumption text around it for a resumable task.
namespace MissionContexte {
QString consigne(const TacheCrew &tache, const Mission &mission);
} // namespace MissionContexte
