#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// The work-in-progress commit of a suspended task's work site, so that nothing its agent
// wrote is lost and the agent that resumes finds it committed.
namespace MissionsGit {

// Long enough for a hook that runs the project's checks; a hook that hangs must not hold the
// suspension for ever.
inline constexpr double delaiParCommande = 120;

// The git argument lists run in order: stage everything, then commit even when nothing changed.
QList<QStringList> commandes(const QString &message);

// True only when both commands ran and exited with status 0. False, with no process started,
// when the folder has no ".git" entry. Never prompts: no terminal prompt, no signing, standard
// input at its end; each command is ended (with all it started) after `delai` seconds.
QCoro::Task<bool> commitSuspension(QString racine, QString message, double delai = delaiParCommande);

} // namespace MissionsGit
