#pragma once

#include "background/JobRecurrent.h"
#include "memory/Skill.h"
#include "missions/Mission.h"
#include "missions/TacheCrew.h"
#include "shell/Crochet.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AppState;

// The periods of the jobs runner, shortened under WX_JOBS_FAST=1 (read once).
namespace JobsTuning {
bool fastTest();
std::chrono::milliseconds periodeBoucle();
std::chrono::milliseconds periodeSonde();
std::chrono::milliseconds seuilSilence();
std::chrono::milliseconds periodeFin();
} // namespace JobsTuning

namespace JobPrompt {
// The instruction of an unattended run: the job's, its skills' procedures, and the rule that
// nobody is in front of the screen.
QString autonome(const JobRecurrent &job, const QList<Skill> &skills);
// « Revue · 08:00 ».
QString titreMission(const JobRecurrent &job, const QDateTime &now);
} // namespace JobPrompt

namespace JobInactivite {
// What changes whenever a run makes progress: the mission's state, each task's, and the
// application's activity counter.
QString empreinte(const Mission &mission, qint64 pouls);
} // namespace JobInactivite

// Watches one run for silence and kills it when nothing has moved for the threshold.
class SondeInactivite : public QObject {
    Q_OBJECT
public:
    // `annuler` stops the run's task when the probe kills it.
    SondeInactivite(AppState &app, QString missionId, std::function<void()> annuler);

    void demarrer();
    void arreter() { ++m_generation; }
    // True when the probe stops (it killed the run).
    bool battement(const QDateTime &now);
    bool tue() const { return m_tue; }

private:
    QString empreinteCourante() const;
    QCoro::Task<void> boucle(quint64 generation);

    AppState &app;
    QString missionId;
    Crochet<void()> annuler{"SondeInactivite::annuler"};
    QString m_empreinte;
    QDateTime m_derniereActivite;
    bool m_tue = false;
    quint64 m_generation = 0;
};

// Fires due recurring jobs as one-task crew missions, once a minute, one at a time; the card's
// and the voice's fire-now go through the same firing. GUI thread only.
class JobsRunner : public QObject {
    Q_OBJECT
public:
    explicit JobsRunner(AppState &app);

    const QSet<QString> &enVol() const { return m_enVol; }

    // Starts (or restarts) the loop; nothing when headless or in demo mode.
    void demarrer();
    QCoro::Task<void> passe(QDateTime now);
    // Returns once the run has ended and its outcome is recorded.
    QCoro::Task<void> tirer(JobRecurrent job, QDateTime now);
    // Whether the run was killed for silence.
    QCoro::Task<bool> surveiller(QString missionId, std::shared_ptr<bool> fini);
    static TacheCrew tacheDuTir(const JobRecurrent &job);

private:
    QCoro::Task<void> boucle(quint64 generation);

    AppState &app;
    QSet<QString> m_enVol;
    quint64 m_generation = 0;
};

// The job operations of the central state.
namespace OperationsJobs {
void creerJob(AppState &app, const QString &titre, const JobPlanning &planning);
void basculerJob(AppState &app, const QString &id);
void retirerJob(AppState &app, const QString &id);
QList<Skill> skillsPourJob(AppState &app, const JobRecurrent &job);
void tirerJobMaintenant(AppState &app, const QString &id);
// The job a spoken name designates: the first whose title holds it; the only job for no name.
std::optional<JobRecurrent> jobNomme(AppState &app, const QString &nom);
// On (true), off (false) or over (none), with the spoken answer.
void basculerJobNomme(AppState &app, const QString &nom, std::optional<bool> actif);
void tirerJobNomme(AppState &app, const QString &nom);
} // namespace OperationsJobs
