#include "missions/MissionRunner.h"

#include "../state/EtatDeTest.h"
#include "ExecuteurFactice.h"

#include "brains/RateLimiter.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionStore.h"
#include "orchestrator/Agents.h"
#include "shell/AgentFeedStore.h"

#include "FluxQt.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using wxtest::ExecuteurFactice;

class MissionRunnerTest : public wxtest::EtatDeTest {
protected:
    AppState &demarrer(bool headless = true)
    {
        AppState &app = construire({}, headless);
        auto e = std::make_unique<ExecuteurFactice>();
        executeur = e.get();
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(e)));
        return app;
    }

    // Tasks "T1"…"Tn" without dependencies, their roles taken in turn from `roles`.
    QString poser(int n, int plafond, const QList<AgentKind> &roles)
    {
        QList<TacheCrew> taches;
        for (int i = 0; i < n; ++i) {
            TacheCrew t =
                TacheCrew::nouvelle(QStringLiteral("T%1").arg(i + 1), QStringLiteral("t%1").arg(i + 1));
            t.agent = roles.at(i % roles.size());
            taches << t;
        }
        Mission m = Mission::nouvelle(QStringLiteral("Essai"), QStringLiteral("essai"), taches);
        m.plafondParallele = plafond;
        etat->missionStore().ajouter(m);
        return m.id;
    }

    // Lets every started run end, until the runner lets go of the mission.
    void derouler(const QString &id)
    {
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                executeur->toutLiberer();
                return !etat->missionRunner().enVol().contains(id);
            },
            20000));
    }

    QStringList lignesDe(AgentKind role) const
    {
        QStringList l;
        for (const AgentPanel &p : etat->agentFeed().agents())
            if (p.kind == role)
                for (const LogLine &x : p.logs)
                    l << x.text;
        return l;
    }

    ExecuteurFactice *executeur = nullptr;
};

const QList<AgentKind> quatreRoles{AgentKind::Codeur, AgentKind::Chercheur, AgentKind::Verificateur,
                                   AgentKind::Scribe};

TEST_F(MissionRunnerTest, ReadyTasksGoInBatchesOfTheClampedCap)
{
    struct Cas {
        int plafond, taches, taille;
    };
    for (const Cas c : {Cas{0, 3, 1}, Cas{50, 13, 12}, Cas{12, 13, 12}, Cas{2, 5, 2}}) {
        AppState &app = demarrer();
        const QString id = poser(c.taches, c.plafond, quatreRoles);
        app.missionRunner().lancer(id);
        derouler(id);
        const QStringList &j = executeur->journal;
        ASSERT_EQ(j.size(), 2 * c.taches) << c.plafond;
        // No task of a batch starts before every task of the batch before it has ended, and
        // the tasks of different roles inside one batch run side by side.
        for (int i = 0; i < c.taches; ++i) {
            const qsizetype debut = j.indexOf(QStringLiteral("debut:T%1").arg(i + 1));
            const int lot = i / c.taille;
            for (int k = 0; k < lot * c.taille; ++k)
                EXPECT_GT(debut, j.indexOf(QStringLiteral("fin:T%1").arg(k + 1)))
                    << c.plafond << " T" << i + 1;
        }
        if (c.taille > 1)
            EXPECT_LT(j.indexOf("debut:T2"), j.indexOf("fin:T1")) << c.plafond;
        else
            EXPECT_GT(j.indexOf("debut:T2"), j.indexOf("fin:T1")) << c.plafond;
        for (const TacheCrew &t : app.missionStore().mission(id)->taches)
            EXPECT_EQ(t.etat, EtatTache::Terminee);
    }
}

TEST_F(MissionRunnerTest, OneRoleRunsItsTasksInTurnDifferentRolesSideBySide)
{
    struct Cas {
        QList<AgentKind> roles;
        QStringList ordre;
    };
    const QList<Cas> cas{
        {{AgentKind::Codeur, AgentKind::Codeur}, {"debut:T1", "fin:T1", "debut:T2", "fin:T2"}},
        {{AgentKind::Codeur, AgentKind::Chercheur}, {"debut:T1", "debut:T2", "fin:T1", "fin:T2"}},
    };
    for (const Cas &c : cas) {
        AppState &app = demarrer();
        const QString id = poser(2, 3, c.roles);
        app.missionRunner().lancer(id);
        // T1 first, then whatever has started meanwhile.
        ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.contains("T1"); }));
        QTest::qWait(20);
        executeur->liberer("T1");
        derouler(id);
        EXPECT_EQ(executeur->journal, c.ordre);
    }
}

TEST_F(MissionRunnerTest, SixtyFourPassesThenTheGoalLoopAndASecondLaunchReturnsAtOnce)
{
    AppState &app = demarrer();
    executeur->bloquer = false;
    const QString id = poser(1, 3, {AgentKind::Codeur});
    // Every run adds a task that is ready at once: the mission never runs dry.
    executeur->resultat = [this, id](const TacheCrew &t, const Mission &) {
        etat->missionStore().maj(id, [&](Mission &m) { m.taches << TacheCrew::nouvelle(t.titre + u'+'); });
        return ResultatTache{Resultats::Terminee{}};
    };
    bool premierFini = false, secondFini = false;
    QObject contexte;
    QCoro::connect(app.missionRunner().lancer(id), &contexte, [&] { premierFini = true; });
    QCoro::connect(app.missionRunner().lancer(id), &contexte, [&] { secondFini = true; });
    EXPECT_TRUE(secondFini) << "the mission is already being run";
    ASSERT_TRUE(wxtest::attendre([&] { return premierFini; }, 30000));
    EXPECT_EQ(executeur->journal.filter(QRegularExpression("^debut:")).size(), MissionRunner::passesMax);
    // Handed to the goal loop (no approved definition of done), then announced.
    ASSERT_FALSE(app.history().isEmpty());
    EXPECT_EQ(app.history().first().text, MissionCalcul::resume(*app.missionStore().mission(id)));
}

TEST_F(MissionRunnerTest, ACancelledMissionOrAnUnknownOnePlaysNothing)
{
    AppState &app = demarrer();
    const QString id = poser(2, 3, quatreRoles);
    app.missionStore().maj(id, [](Mission &m) { m.statut = EtatMission::Annulee; });
    const qsizetype lignes = app.history().size();
    app.missionRunner().lancer(id);
    app.missionRunner().lancer(QStringLiteral("inconnue"));
    QTest::qWait(20);
    EXPECT_TRUE(executeur->journal.isEmpty());
    EXPECT_TRUE(app.missionRunner().enVol().isEmpty());
    EXPECT_EQ(app.history().size(), lignes);
}

// A failed run is a failed task: put up for review with the tool's words, said in the history,
// what depends on it left waiting, and the mission waiting for the user, not at work.
TEST_F(MissionRunnerTest, AFailedRunIsAFailedTaskAndTheMissionWaitsForTheUser)
{
    AppState &app = demarrer();
    executeur->bloquer = false;
    const QString raison = QString::fromUtf8("Not logged in · Please run /login");
    executeur->resultat = [&](const TacheCrew &, const Mission &) {
        return ResultatTache{Resultats::Echec{raison}};
    };
    TacheCrew a = TacheCrew::nouvelle(QStringLiteral("Écrire"), QStringLiteral("a"));
    TacheCrew b = TacheCrew::nouvelle(QStringLiteral("Relire"), QStringLiteral("b"));
    b.dependsOn = {QStringLiteral("a")};
    const Mission m = Mission::nouvelle(QStringLiteral("Essai"), QStringLiteral("essai"), {a, b});
    app.missionStore().ajouter(m);
    app.missionRunner().lancer(m.id);
    derouler(m.id);
    const Mission apres = *app.missionStore().mission(m.id);
    EXPECT_EQ(apres.taches[0].etat, EtatTache::EnRevue);
    EXPECT_EQ(apres.taches[0].raison, raison);
    EXPECT_EQ(apres.taches[1].etat, EtatTache::EnAttente);
    EXPECT_EQ(apres.statut, EtatMission::BesoinHumain);
    QStringList historique;
    for (const HistoryEntry &e : app.history())
        historique << e.glyph + u' ' + e.text;
    EXPECT_TRUE(historique.contains(QString::fromUtf8("✕ Tâche en échec : Écrire — ") + raison))
        << historique;
    EXPECT_TRUE(historique.contains(QString::fromUtf8("• Mission en attente de vous : Essai"))) << historique;
}

TEST_F(MissionRunnerTest, ATaskCancelledWhileItRanIsNeitherLoggedDoneNorDistilled)
{
    AppState &app = demarrer();
    int clotures = 0;
    app.missionRunner().surCloture = [&clotures](MatiereTache) -> QCoro::Task<void> {
        ++clotures;
        co_return;
    };
    const QString id = poser(2, 3, {AgentKind::Codeur, AgentKind::Chercheur});
    app.missionRunner().lancer(id);
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.size() == 2; }));
    app.missionStore().transition(id, "t1", EtatTache::Annulee, QStringLiteral("annulée par l'humain"));
    derouler(id);
    EXPECT_EQ(app.missionStore().tache("t1")->etat, EtatTache::Annulee);
    EXPECT_EQ(app.missionStore().tache("t2")->etat, EtatTache::Terminee);
    EXPECT_EQ(app.missionStore().tache("t2")->raison, "ok");
    EXPECT_FALSE(lignesDe(AgentKind::Codeur).contains(QStringLiteral("Tâche terminée : T1")));
    EXPECT_TRUE(lignesDe(AgentKind::Chercheur).contains(QStringLiteral("Tâche terminée : T2")));
    EXPECT_EQ(clotures, 1) << "only the task that was done";
}

TEST_F(MissionRunnerTest, SuspendingStopsTheRunAndTheTaskIsPlayedAgainOnlyOnceItsFirstPlayReturned)
{
    AppState &app = demarrer();
    QTemporaryDir chantier;
    const QString id = poser(1, 3, {AgentKind::Codeur});
    app.missionStore().maj(id, [&](Mission &m) { m.taches[0].chantierChemin = chantier.path(); });
    // The first run ends as an interrupted one does; the next one finishes.
    executeur->resultat = [this](const TacheCrew &, const Mission &) {
        return executeur->journal.count("debut:T1") > 1
                   ? ResultatTache{Resultats::Terminee{}}
                   : ResultatTache{
                         Resultats::BesoinHumain{QStringLiteral("session ouverte en fenêtre — reprenable")}};
    };
    app.missionRunner().lancer(id);
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.contains("T1"); }));

    QStringList trente;
    for (int i = 1; i <= 30; ++i)
        trente << QStringLiteral("ligne %1").arg(i);
    EXPECT_TRUE(app.missionRunner().suspendre("t1", id, trente));
    EXPECT_EQ(executeur->interrompues, QStringList{"t1"});
    const TacheCrew t = *app.missionStore().tache("t1");
    EXPECT_EQ(t.etat, EtatTache::EnAttente);
    EXPECT_TRUE(t.reprenable);
    EXPECT_EQ(t.journalExtrait, trente.mid(10).join(u'\n'));
    QFile journal(QDir(chantier.path()).filePath("journal.jsonl"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QJsonObject ligne = QJsonDocument::fromJson(journal.readAll().trimmed()).object();
    EXPECT_EQ(ligne.value("type").toString(), "suspension");
    EXPECT_EQ(ligne.value("detail").toString(), "T1");

    // Ready again, but its first play has not returned: nothing starts a second run.
    app.missionRunner().jouer("t1", id);
    QTest::qWait(20);
    EXPECT_EQ(executeur->journal, QStringList{"debut:T1"});

    derouler(id);
    EXPECT_EQ(executeur->journal, (QStringList{"debut:T1", "fin:T1", "debut:T1", "fin:T1"}));
    EXPECT_EQ(app.missionStore().tache("t1")->etat, EtatTache::Terminee);
    // A finished task cannot be suspended.
    EXPECT_FALSE(app.missionRunner().suspendre("t1", id, {}));
}

TEST_F(MissionRunnerTest, ARateLimitedTaskWakesAtLeastASecondLaterAndIsPlayedAgain)
{
    AppState &app = demarrer(false);
    executeur->bloquer = false;
    const QDateTime reprise = horloge->maintenant().addMSecs(300);
    executeur->resultat = [this, reprise](const TacheCrew &, const Mission &) {
        return executeur->journal.count("debut:T1") > 1
                   ? ResultatTache{Resultats::Terminee{}}
                   : ResultatTache{Resultats::RateLimited{reprise, QStringLiteral("fenêtre épuisée")}};
    };
    const QString id = poser(1, 3, {AgentKind::Codeur});
    app.missionRunner().lancer(id);
    ASSERT_TRUE(wxtest::attendre([&] { return !app.missionRunner().enVol().contains(id); }));
    EXPECT_EQ(app.missionStore().tache("t1")->etat, EtatTache::RateLimited);
    EXPECT_TRUE(lignesDe(AgentKind::Chef).join('\n').contains(QStringLiteral("Reprise automatique vers")));
    horloge->avancer(std::chrono::milliseconds(999));
    QTest::qWait(10);
    EXPECT_EQ(app.missionStore().tache("t1")->etat, EtatTache::RateLimited)
        << "never earlier than one second";
    horloge->avancer(std::chrono::milliseconds(1));
    ASSERT_TRUE(wxtest::attendre([&] { return app.missionStore().tache("t1")->etat == EtatTache::Terminee; }))
        << int(app.missionStore().tache("t1")->etat) << executeur->journal << lignesDe(AgentKind::Chef);
    EXPECT_EQ(executeur->journal.count("debut:T1"), 2);
}

// A title is quoted by whole characters on the role's panel and in the history: a title of
// emoji is never cut inside one.
TEST_F(MissionRunnerTest, TitlesAreQuotedByWholeCharacters)
{
    const QString fusee = QStringLiteral("\U0001F680");
    struct Cas {
        ResultatTache resultat;
        QString ligne;
    };
    for (const Cas &c :
         {Cas{Resultats::Terminee{}, QStringLiteral("Tâche terminée : ") + fusee.repeated(80)},
          Cas{Resultats::Echec{QStringLiteral("non")},
              QStringLiteral("✕ Tâche en échec : ") + fusee.repeated(80) + QStringLiteral(" — non")}}) {
        AppState &app = demarrer();
        executeur->bloquer = false;
        executeur->resultat = [&](const TacheCrew &, const Mission &) { return c.resultat; };
        TacheCrew t = TacheCrew::nouvelle(fusee.repeated(120), QStringLiteral("t1"));
        t.agent = AgentKind::Codeur;
        const Mission m = Mission::nouvelle(QStringLiteral("Essai"), QStringLiteral("essai"), {t});
        app.missionStore().ajouter(m);
        app.missionRunner().lancer(m.id);
        derouler(m.id);
        QStringList vus = lignesDe(AgentKind::Codeur);
        for (const HistoryEntry &e : app.history())
            vus << e.glyph + u' ' + e.text;
        EXPECT_TRUE(vus.contains(QStringLiteral("Tâche : ") + fusee.repeated(100))) << vus;
        EXPECT_TRUE(vus.contains(c.ligne)) << vus;
    }

    AppState &app = demarrer();
    TacheCrew t = TacheCrew::nouvelle(fusee.repeated(120), QStringLiteral("t1"));
    t.agent = AgentKind::Codeur;
    const Mission m = Mission::nouvelle(QStringLiteral("Essai"), QStringLiteral("essai"), {t});
    app.missionStore().ajouter(m);
    app.missionRunner().lancer(m.id);
    ASSERT_TRUE(wxtest::attendre([&] { return !executeur->enCours.isEmpty(); }));
    ASSERT_TRUE(app.missionRunner().suspendre("t1", m.id, {}));
    EXPECT_TRUE(lignesDe(AgentKind::Codeur)
                    .contains(QStringLiteral("Tâche suspendue (reprenable) : ") + fusee.repeated(80)))
        << lignesDe(AgentKind::Codeur);
    derouler(m.id);
}

// A spoken request becomes a mission: quoted on the chief's panel by whole characters, kept
// whole in the mission; a blank one stores nothing.
TEST_F(MissionRunnerTest, ALaunchedRequestIsQuotedByWholeCharactersAndKeptWhole)
{
    const QString fusee = QStringLiteral("\U0001F680");
    AppState &app = demarrer();
    executeur->bloquer = false;
    Agents agents(app);
    agents.runMission(QStringLiteral(" \n "), {}, false);
    EXPECT_TRUE(
        lignesDe(AgentKind::Chef).contains(QStringLiteral("Mission vide — dites ce qu'il faut faire.")))
        << lignesDe(AgentKind::Chef);
    EXPECT_TRUE(app.missionStore().missions().isEmpty());

    agents.runMission(QStringLiteral("  ") + fusee.repeated(130) + QStringLiteral("\n"), {}, false);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return !app.missionStore().missions().isEmpty() && app.missionRunner().enVol().isEmpty(); },
        20000));
    EXPECT_TRUE(lignesDe(AgentKind::Chef)
                    .contains(QStringLiteral("Découpage de la mission : ") + fusee.repeated(120)))
        << lignesDe(AgentKind::Chef);
    const Mission m = app.missionStore().missions().first();
    EXPECT_EQ(m.demande, fusee.repeated(130));
    ASSERT_EQ(m.taches.size(), 1);
    EXPECT_EQ(m.taches.first().titre, fusee.repeated(130));
}

} // namespace
