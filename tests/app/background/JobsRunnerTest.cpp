#include "background/JobsRunner.h"

#include "../missions/ExecuteurFactice.h"
#include "../state/EtatDeTest.h"

#include "background/JobsCalcul.h"
#include "background/JobsStore.h"
#include "background/MissionsBench.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class JobsRunnerTest : public wxtest::EtatDeTest {
protected:
    // A state whose missions run on `executeur`.
    AppState &demarrer(std::unique_ptr<ExecuteurTache> executeur, bool headless = true)
    {
        AppState &app = construire({}, headless);
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(executeur)));
        // The crew's memory is not under test: no distillation after a run.
        app.missionRunner().surCloture = nullptr;
        return app;
    }
    JobRecurrent poser(const QString &titre, double intervalle)
    {
        JobRecurrent j = JobRecurrent::dicte(titre, {JobPlanning::Intervalle{intervalle}}, horloge->maintenant());
        etat->jobs().ajouter(j);
        return j;
    }
    // The fake clock moves by `pas` while the event loop runs, until `condition` holds.
    bool jusqua(const std::function<bool()> &condition, std::chrono::milliseconds pas = 250ms)
    {
        return wxtest::attendre([&] {
            if (condition())
                return true;
            horloge->avancer(pas);
            return condition();
        }, 20000);
    }
    std::optional<Mission> missionDe(const JobRecurrent &j) const
    {
        for (const Mission &m : etat->missionStore().missions())
            if (m.taches.size() == 1 && m.taches.first().titre == j.demande)
                return m;
        return std::nullopt;
    }
};

TEST_F(JobsRunnerTest, ADueJobBecomesAOneTaskMissionAndItsOutcomeIsRecorded)
{
    auto banc = std::make_unique<MissionsBench::BoucleExecuteur>();
    auto *joue = banc.get();
    demarrer(std::move(banc));
    const JobRecurrent j = poser(QStringLiteral("revue du module"), 60);
    horloge->avancer(60s);
    const QDateTime tir = horloge->maintenant();
    etat->jobsRunner().passe(tir);
    EXPECT_EQ(etat->jobs().job(j.id)->tirs, 1);
    EXPECT_EQ(etat->jobs().job(j.id)->dernierTir, tir);
    ASSERT_TRUE(jusqua([&] { return etat->jobs().job(j.id)->dernierOk.has_value(); }));

    const auto m = missionDe(j);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->titre.startsWith(QStringLiteral("revue du module · ")));
    EXPECT_TRUE(m->demande.startsWith(QStringLiteral("revue du module\n\n")));
    EXPECT_TRUE(m->demande.contains(QStringLiteral("personne n'est devant l'écran")));
    EXPECT_FALSE(m->demande.contains(QStringLiteral("Procédures à suivre"))) << "no skill matched";
    EXPECT_EQ(m->taches.first().agent, AgentKind::Codeur);
    EXPECT_EQ(joue->jouees, QStringList{j.demande});
    const JobRecurrent apres = *etat->jobs().job(j.id);
    EXPECT_EQ(apres.dernierOk, true);
    EXPECT_EQ(apres.dernierResultat, MissionCalcul::resume(*etat->missionStore().mission(m->id)));
    EXPECT_TRUE(etat->jobsRunner().enVol().isEmpty());
    // Fired at once again by hand, it is not due in the next pass.
    EXPECT_TRUE(JobsCalcul::aTirer(etat->jobs().jobs(), horloge->maintenant(), {}, QTimeZone::systemTimeZone()).isEmpty());
}

TEST_F(JobsRunnerTest, ASilentRunIsKilledAtTenMinutesAndAnyLogLineRestartsTheCount)
{
    const struct {
        const char *cas;
        std::optional<int> ligneA; // seconds after the fire
        int tueApres;
    } cas[] = {{"silent", std::nullopt, 600}, {"one log line at 300 s", 300, 900}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        auto bloque = std::make_unique<wxtest::ExecuteurFactice>();
        auto *executeur = bloque.get();
        demarrer(std::move(bloque));
        const JobRecurrent j = poser(QStringLiteral("nuit"), 60);
        horloge->avancer(60s);
        const QDateTime tir = horloge->maintenant();
        etat->jobsRunner().tirer(j, tir);
        ASSERT_TRUE(jusqua([&] { return executeur->enCours.contains(j.demande); }, 10ms));
        const QDateTime debut = horloge->maintenant();
        bool ligne = false;
        std::optional<qint64> tueA;
        ASSERT_TRUE(jusqua([&] {
            const qint64 s = debut.secsTo(horloge->maintenant());
            if (c.ligneA && !ligne && s >= *c.ligneA) {
                etat->log(AgentKind::Chercheur, QStringLiteral("•"), QStringLiteral("je cherche"));
                ligne = true;
            }
            const auto m = missionDe(j);
            if (!tueA && m && m->statut == EtatMission::Annulee)
                tueA = s;
            return etat->jobs().job(j.id)->dernierOk.has_value();
        }, 5s));
        ASSERT_TRUE(tueA);
        EXPECT_GE(*tueA, c.tueApres);
        EXPECT_LE(*tueA, c.tueApres + 6);
        EXPECT_EQ(etat->jobs().job(j.id)->dernierOk, false);
        EXPECT_EQ(etat->jobs().job(j.id)->dernierResultat, QStringLiteral("tué : 10 min sans événement"));
        EXPECT_TRUE(etat->jobsRunner().enVol().isEmpty());
        // The killed run's task ends before its executor goes with the state.
        executeur->toutLiberer();
        ASSERT_TRUE(wxtest::attendre([&] { return executeur->journal.contains(QStringLiteral("fin:nuit")); }));
    }
}

TEST_F(JobsRunnerTest, OneJobAtATimeAndNeverTwiceAtOnce)
{
    auto bloque = std::make_unique<wxtest::ExecuteurFactice>();
    auto *executeur = bloque.get();
    demarrer(std::move(bloque));
    const JobRecurrent a = poser(QStringLiteral("premier"), 60);
    const JobRecurrent b = poser(QStringLiteral("second"), 60);
    JobRecurrent repos = poser(QStringLiteral("repos"), 1);
    etat->jobs().basculer(repos.id);
    horloge->avancer(60s);
    const QDateTime passe = horloge->maintenant();
    etat->jobsRunner().passe(passe);
    ASSERT_TRUE(jusqua([&] { return executeur->enCours.contains(a.demande); }, 10ms));
    EXPECT_FALSE(etat->jobs().job(b.id)->dernierTir) << "the second waits for the first run";
    // The fire is on the job before its run has ended, the outcome only after.
    EXPECT_EQ(etat->jobs().job(a.id)->dernierTir, passe);
    EXPECT_FALSE(etat->jobs().job(a.id)->dernierOk);

    // A fire by hand of the job in flight, or of a resting one, does nothing.
    OperationsJobs::tirerJobMaintenant(*etat, a.id);
    OperationsJobs::tirerJobMaintenant(*etat, repos.id);
    EXPECT_EQ(etat->jobs().job(a.id)->tirs, 1);
    EXPECT_EQ(etat->jobs().job(repos.id)->tirs, 0);

    horloge->avancer(30s);
    executeur->liberer(a.demande);
    ASSERT_TRUE(jusqua([&] { return executeur->enCours.contains(b.demande); }, 10ms));
    EXPECT_GE(passe.secsTo(*etat->jobs().job(b.id)->dernierTir), 30);
    EXPECT_TRUE(etat->jobs().job(a.id)->dernierOk.has_value());
    executeur->liberer(b.demande);
    ASSERT_TRUE(jusqua([&] { return etat->jobs().job(b.id)->dernierOk.has_value(); }, 10ms));
    EXPECT_EQ(executeur->journal,
              (QStringList{"debut:premier", "fin:premier", "debut:second", "fin:second"}));
}

TEST_F(JobsRunnerTest, TheLoopPassesEveryMinuteOnTheClockAndNotWhenHeadless)
{
    for (const bool headless : {false, true}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        demarrer(std::make_unique<MissionsBench::BoucleExecuteur>(), headless);
        const JobRecurrent j = poser(QStringLiteral("minute"), 60);
        horloge->avancer(59s);
        EXPECT_EQ(etat->jobs().job(j.id)->tirs, 0);
        horloge->avancer(1s);
        if (headless) {
            EXPECT_EQ(etat->jobs().job(j.id)->tirs, 0);
            continue;
        }
        ASSERT_TRUE(jusqua([&] { return etat->jobs().job(j.id)->dernierOk.has_value(); }, 50ms));
        EXPECT_EQ(etat->jobs().job(j.id)->tirs, 1);
    }
}

} // namespace
