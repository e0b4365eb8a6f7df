#include "background/JobsRunner.h"

#include "background/JobsCalcul.h"
#include "background/JobsStore.h"
#include "background/MissionDeFond.h"
#include "brains/AttenteHorloge.h"
#include "canvas/Choregraphe.h"
#include "brains/BrainSante.h"
#include "kit/texte/Pliage.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "missions/Identifiant.h"
#include "missions/MissionActions.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QTimeZone>

using namespace std::chrono_literals;

namespace JobsTuning {

bool fastTest()
{
    static const bool rapide = qEnvironmentVariable("WX_JOBS_FAST") == u"1";
    return rapide;
}
std::chrono::milliseconds periodeBoucle() { return fastTest() ? 1s : 60s; }
std::chrono::milliseconds periodeSonde() { return fastTest() ? 50ms : 5s; }
std::chrono::milliseconds seuilSilence() { return fastTest() ? 2s : 600s; }
std::chrono::milliseconds periodeFin() { return fastTest() ? 50ms : 250ms; }

} // namespace JobsTuning

namespace JobPrompt {

QString autonome(const JobRecurrent &job, const QList<Skill> &skills)
{
    QString p = job.demande.trimmed();
    if (!skills.isEmpty()) {
        QStringList blocs;
        for (const Skill &s : skills)
            blocs.append(s.bloc());
        p += QStringLiteral("\n\n") + L(QStringLiteral("Procédures à suivre :")) + u'\n' + blocs.join(u'\n');
    }
    p += QStringLiteral("\n\n") +
         L(QStringLiteral("Tir automatique d'un job récurrent : personne n'est devant l'écran. Va au bout de ce que "
                          "tu peux faire seul ; ce qui demande un feu vert s'empile dans la file d'approbations "
                          "plutôt que d'attendre une réponse."));
    return p;
}

QString titreMission(const JobRecurrent &job, const QDateTime &now)
{
    QString titre = job.titre.trimmed();
    if (titre.isEmpty())
        titre = MissionCalcul::titreCourt(job.demande, 60);
    return titre + QStringLiteral(" · ") + BrainSanteCalcul::heureCourte(now);
}

} // namespace JobPrompt

namespace JobInactivite {

QString empreinte(const Mission &mission, qint64 pouls)
{
    QStringList taches;
    for (const TacheCrew &t : mission.taches)
        taches.append(t.id + u':' + toRaw(t.etat));
    return toRaw(mission.statut) + u'|' + taches.join(u',') + u'|' + QString::number(pouls);
}

} // namespace JobInactivite

// ---- The probe ----

SondeInactivite::SondeInactivite(AppState &app, QString missionId, std::function<void()> annuler)
    : app(app), missionId(std::move(missionId)), annuler(std::move(annuler))
{
    m_derniereActivite = app.horloge().maintenant();
    m_empreinte = empreinteCourante();
}

QString SondeInactivite::empreinteCourante() const
{
    const auto m = app.missionStore().mission(missionId);
    return m ? JobInactivite::empreinte(*m, app.battements) : QString();
}

void SondeInactivite::demarrer()
{
    boucle(++m_generation);
}

QCoro::Task<void> SondeInactivite::boucle(quint64 generation)
{
    QPointer<SondeInactivite> moi(this);
    Horloge &horloge = app.horloge();
    for (;;) {
        co_await AttenteHorloge(horloge, JobsTuning::periodeSonde());
        if (!moi || moi->m_generation != generation)
            co_return;
        if (moi->battement(horloge.maintenant()))
            co_return;
    }
}

bool SondeInactivite::battement(const QDateTime &now)
{
    const QString e = empreinteCourante();
    if (e != m_empreinte) {
        m_empreinte = e;
        m_derniereActivite = now;
        return false;
    }
    if (m_derniereActivite.msecsTo(now) >= JobsTuning::seuilSilence().count()) {
        m_tue = true;
        if (annuler)
            annuler();
        annulerMission(app, missionId);
        return true;
    }
    return false;
}

// ---- The runner ----

JobsRunner::JobsRunner(AppState &app) : app(app) {}

void JobsRunner::demarrer()
{
    if (app.headless || app.demoSeed)
        return;
    boucle(++m_generation);
}

QCoro::Task<void> JobsRunner::boucle(quint64 generation)
{
    QPointer<JobsRunner> moi(this);
    Horloge &horloge = app.horloge();
    for (;;) {
        co_await AttenteHorloge(horloge, JobsTuning::periodeBoucle());
        if (!moi || moi->m_generation != generation)
            co_return;
        co_await moi->passe(horloge.maintenant());
        if (!moi)
            co_return;
    }
}

QCoro::Task<void> JobsRunner::passe(QDateTime now)
{
    QPointer<JobsRunner> moi(this);
    const QStringList ids = JobsCalcul::aTirer(app.jobs().jobs(), now, m_enVol, QTimeZone::systemTimeZone());
    const QDateTime debut = app.horloge().maintenant();
    for (const QString &id : ids) {
        if (!moi)
            co_return;
        const auto job = app.jobs().job(id);
        if (!job)
            continue;
        const QDateTime tir = now.addMSecs(std::max<qint64>(0, debut.msecsTo(app.horloge().maintenant())));
        co_await tirer(*job, tir);
    }
}

TacheCrew JobsRunner::tacheDuTir(const JobRecurrent &job)
{
    TacheCrew t = TacheCrew::nouvelle(job.demande, Identifiant::nouveau());
    t.agent = AgentKind::Codeur;
    t.executeur = job.executeur;
    return t;
}

QCoro::Task<void> JobsRunner::tirer(JobRecurrent demande, QDateTime now)
{
    QPointer<JobsRunner> moi(this);
    if (m_enVol.contains(demande.id))
        co_return;
    const auto courant = app.jobs().job(demande.id);
    if (!courant || !courant->actif)
        co_return;
    const JobRecurrent job = *courant;
    m_enVol.insert(job.id);
    app.jobs().marquerTir(job.id, now);

    const QList<Skill> skills = job.skills.isEmpty() ? QList<Skill>{} : OperationsJobs::skillsPourJob(app, job);
    Mission m = MissionDeFond::creer(JobPrompt::titreMission(job, now), JobPrompt::autonome(job, skills),
                                     job.demande, job.executeur, app.horloge().maintenant());
    m.taches = {tacheDuTir(job)};
    m.statut = MissionCalcul::statut(m);
    MissionDeFond::poser(app, m);
    app.log(AgentKind::Chef, QStringLiteral("⟳"), Lf(QStringLiteral("Job « %@ » : tir automatique."), job.titre));

    auto fini = std::make_shared<bool>(false);
    [](QPointer<AppState> etat, QString id, std::shared_ptr<bool> temoin) -> QCoro::Task<void> {
        if (etat)
            co_await etat->missionRunner().lancer(id);
        *temoin = true;
    }(QPointer<AppState>(&app), m.id, fini);

    const bool tue = co_await surveiller(m.id, fini);
    if (!moi)
        co_return;

    bool ok = false;
    QString issue;
    if (tue) {
        issue = Lf(QStringLiteral("tué : %@ sans événement"),
                   JobsCalcul::dureeCourte(JobsTuning::seuilSilence().count() / 1000.0));
    } else if (const auto fin = app.missionStore().mission(m.id)) {
        issue = MissionCalcul::resume(*fin);
        ok = MissionCalcul::statut(*fin) == EtatMission::Terminee;
    } else {
        issue = libelle(EtatMission::Planifiee);
    }
    app.jobs().marquerResultat(job.id, ok, issue);
    app.log(AgentKind::Chef, ok ? QStringLiteral("✓") : QStringLiteral("✕"),
            Lf(QStringLiteral("Job « %@ » : %@"), job.titre, issue));
    app.choreograph(QStringLiteral("jobs-maj"), true);
    app.scheduleSave();
    m_enVol.remove(job.id);
}

QCoro::Task<bool> JobsRunner::surveiller(QString missionId, std::shared_ptr<bool> fini)
{
    QPointer<JobsRunner> moi(this);
    Horloge &horloge = app.horloge();
    // Killing the run stops its tasks: cancelling the mission withdraws them from the queues.
    auto sonde = std::make_unique<SondeInactivite>(app, missionId, nullptr);
    sonde->demarrer();
    while (!*fini && !sonde->tue()) {
        co_await AttenteHorloge(horloge, JobsTuning::periodeFin());
        if (!moi)
            co_return false;
    }
    sonde->arreter();
    co_return sonde->tue();
}

// ---- Operations ----

namespace OperationsJobs {

namespace {

QString plierLeger(const QString &t)
{
    return Pliage::plier(t);
}

} // namespace

void creerJob(AppState &app, const QString &titre, const JobPlanning &planning)
{
    const JobRecurrent j = JobRecurrent::dicte(titre, planning, app.horloge().maintenant());
    app.jobs().ajouter(j);
    const QString quand = JobPlannings::libelle(j.planning);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Job « %@ » créé (%@)."), j.titre, quand));
    app.say(Lf(QStringLiteral("Job « %@ » créé, %@."), j.titre, quand));
    app.choreograph(QStringLiteral("jobs-maj"), true);
    app.scheduleSave();
}

void basculerJob(AppState &app, const QString &id)
{
    const auto actif = app.jobs().basculer(id);
    if (!actif)
        return;
    const QString titre = app.jobs().job(id)->titre;
    app.addHistory(QStringLiteral("•"), *actif ? Lf(QStringLiteral("Job « %@ » activé."), titre)
                                               : Lf(QStringLiteral("Job « %@ » mis au repos."), titre));
    app.choreograph(QStringLiteral("jobs-maj"), true);
    app.scheduleSave();
}

void retirerJob(AppState &app, const QString &id)
{
    if (!app.jobs().retirer(id))
        return;
    if (app.jobs().jobs().isEmpty())
        app.choregraphe().oublierLeNoeud(QStringLiteral("card.jobs"));
    app.choreograph(QStringLiteral("jobs-maj"), true);
    app.scheduleSave();
}

QList<Skill> skillsPourJob(AppState &app, const JobRecurrent &job)
{
    QSet<QString> noms;
    for (const QString &n : job.skills)
        noms.insert(plierLeger(n));
    QList<Skill> suivies;
    for (const Skill &s : app.memoireCrew().skillsStore().skills())
        if (s.active && (noms.contains(plierLeger(s.nom)) || noms.contains(plierLeger(s.id))))
            suivies.append(s);
    return suivies;
}

void tirerJobMaintenant(AppState &app, const QString &id)
{
    const auto job = app.jobs().job(id);
    if (!job)
        return;
    app.jobsRunner().tirer(*job, app.horloge().maintenant());
}

std::optional<JobRecurrent> jobNomme(AppState &app, const QString &nom)
{
    const QString cle = plierLeger(nom);
    const QList<JobRecurrent> &jobs = app.jobs().jobs();
    if (cle.isEmpty())
        return jobs.size() == 1 ? std::optional(jobs.first()) : std::nullopt;
    for (const JobRecurrent &j : jobs)
        if (plierLeger(j.titre).contains(cle))
            return j;
    return std::nullopt;
}

void basculerJobNomme(AppState &app, const QString &nom, std::optional<bool> actif)
{
    const auto job = jobNomme(app, nom);
    if (!job)
        return app.say(L(QStringLiteral("Je ne trouve pas ce job.")));
    if (actif && *actif == job->actif)
        return app.say(*actif ? Lf(QStringLiteral("Le job « %@ » tourne déjà."), job->titre)
                              : Lf(QStringLiteral("Le job « %@ » est déjà au repos."), job->titre));
    basculerJob(app, job->id);
    const bool maintenant = app.jobs().job(job->id).value_or(*job).actif;
    app.say(maintenant ? Lf(QStringLiteral("Job « %@ » activé."), job->titre)
                       : Lf(QStringLiteral("Job « %@ » coupé."), job->titre));
}

void tirerJobNomme(AppState &app, const QString &nom)
{
    const auto job = jobNomme(app, nom);
    if (!job)
        return app.say(L(QStringLiteral("Je ne trouve pas ce job.")));
    app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Tir manuel du job « %@ »."), job->titre));
    app.say(Lf(QStringLiteral("Je lance le job « %@ »."), job->titre));
    tirerJobMaintenant(app, job->id);
}

} // namespace OperationsJobs
