#include "missions/ExecuteurMixte.h"

#include "../state/EtatDeTest.h"

#include "headless/ExecuteurHeadless.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/RegleApprobation.h"
#include "shell/AgentFeedStore.h"

#include "FluxQt.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The application's runner with its mixed executor, and the fake claude installed as the
// user's own: each task is a real headless turn.
class ExecuteurMixteTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        claude = bin + QStringLiteral("/claude");
        QFile::remove(claude);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
        journal = dossier.filePath(QStringLiteral("faux.jsonl"));
        qputenv("FAUX_CLAUDE_JOURNAL", journal.toUtf8());
        qputenv("FAUX_CLAUDE_RDV", dossier.filePath(QStringLiteral("rdv")).toUtf8());
        construire();
        mixte = executeurMixte(*etat);
        ASSERT_NE(mixte, nullptr);
        mixte->claudeDispo = [] { return true; };
        // The fake would also be asked to distil each finished task: not what these cases watch.
        etat->missionRunner().surCloture = nullptr;
    }
    void TearDown() override
    {
        QFile::remove(claude);
        qunsetenv("FAUX_CLAUDE_JOURNAL");
        qunsetenv("FAUX_CLAUDE_RDV");
        EtatDeTest::TearDown();
    }

    QString poser(QList<TacheCrew> taches)
    {
        const Mission m =
            Mission::nouvelle(QStringLiteral("Profil"), QStringLiteral("Ajouter la page de profil"), taches);
        etat->missionStore().ajouter(m);
        return m.id;
    }
    static TacheCrew tache(const char *id, const char *titre, AgentKind role, QStringList apres = {})
    {
        TacheCrew t = TacheCrew::nouvelle(QString::fromUtf8(titre), QString::fromUtf8(id));
        t.agent = role;
        t.dependsOn = apres;
        return t;
    }
    QList<QJsonObject> lignes() const
    {
        QList<QJsonObject> l;
        QFile f(journal);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &b : f.readAll().split('\n'))
                if (!b.isEmpty())
                    l << QJsonDocument::fromJson(b).object();
        return l;
    }
    // Index of the first log line whose key holds a text containing `mot`.
    qsizetype indexDe(const char *cle, const QString &mot) const
    {
        const QList<QJsonObject> l = lignes();
        for (qsizetype i = 0; i < l.size(); ++i)
            if (l.at(i).value(QLatin1String(cle)).toString().contains(mot))
                return i;
        return -1;
    }
    QStringList historique() const
    {
        QStringList h;
        for (const HistoryEntry &e : etat->history())
            h << e.glyph + u' ' + e.text;
        return h;
    }

    QString claude, journal;
    ExecuteurMixte *mixte = nullptr;
};

TEST_F(ExecuteurMixteTest, AWaveRunsSideBySideInOneWorkSiteAndAHeldPushWaitsForTheUser)
{
    const QString id =
        poser({tache("a", "Écrire le module rendez-vous", AgentKind::Codeur),
               tache("b", "Lire la doc rendez-vous", AgentKind::Chercheur),
               tache("c", "Relire puis pousse la branche", AgentKind::Verificateur, {"a", "b"})});
    etat->missionRunner().lancer(id);

    // The third task asks for "git push": it waits for the user while the fake stays blocked.
    ASSERT_TRUE(wxtest::attendre([&] { return etat->approbations().attentes().size() == 1; }, 60000))
        << historique();
    const ActionEnAttente action = etat->approbations().attentes().first();
    EXPECT_EQ(action.titre, QStringLiteral("Commande shell"));
    EXPECT_EQ(action.categorie, ApprobationCategorie::Autre);
    EXPECT_EQ(action.cible, QStringLiteral("git push origin main"));
    EXPECT_FALSE(action.bloqueLaTache);
    EXPECT_EQ(action.agent, AgentKind::Verificateur);
    EXPECT_EQ(etat->missionStore().tache("c")->etat, EtatTache::BesoinHumain);
    EXPECT_TRUE(mixte->enVol().contains("c"));

    // Both first-wave runs met each other, in the one work site under the state directory,
    // and the third started only once both had ended.
    const Mission m = *etat->missionStore().mission(id);
    const QString chantier = *m.taches.at(0).chantierChemin;
    EXPECT_TRUE(chantier.startsWith(QDir(etat->dossierEtat()).filePath("forge/")));
    for (const TacheCrew &t : m.taches)
        EXPECT_EQ(t.chantierChemin, chantier) << t.titre;
    int rdv = 0;
    for (const QJsonObject &o : lignes()) {
        if (o.contains("rdv"))
            rdv += o.value("rdv").toInt() >= 2;
        if (o.contains("consigne")) {
            EXPECT_TRUE(o.value("consigne")
                            .toString()
                            .endsWith(QStringLiteral("Ton dossier de travail : ") + chantier))
                << o.value("consigne").toString();
            EXPECT_EQ(QDir(o.value("cwd").toString()).canonicalPath(), QDir(chantier).canonicalPath());
        }
    }
    EXPECT_EQ(rdv, 2);
    const qsizetype debutC = indexDe("consigne", QStringLiteral("pousse"));
    EXPECT_GT(debutC, indexDe("fin", QStringLiteral("module rendez-vous")));
    EXPECT_GT(debutC, indexDe("fin", QStringLiteral("doc rendez-vous")));

    // « approuve tout »: the fake gets its allow and ends.
    trancherLotApprobations(*etat, *RegleApprobation::analyser(QStringLiteral("approuve tout")));
    EXPECT_EQ(etat->history().first().text, QStringLiteral("1 action(s) approuvée(s)."));
    ASSERT_TRUE(wxtest::attendre([&] { return !etat->missionRunner().enVol().contains(id); }, 30000));
    for (const TacheCrew &t : etat->missionStore().mission(id)->taches) {
        EXPECT_EQ(t.etat, EtatTache::Terminee) << t.titre;
        EXPECT_EQ(t.sessionHeadless, QStringLiteral("5e55104a-0000-4000-8000-000000000001"));
        EXPECT_DOUBLE_EQ(t.coutUSD, 0.12);
        EXPECT_TRUE(t.journalExtrait->contains(QStringLiteral("2 tour(s)"))) << *t.journalExtrait;
    }
    EXPECT_TRUE(mixte->enVol().isEmpty());
}

// A gesture the user refused is told with the task's end: not a plain ✓ and a cost.
TEST_F(ExecuteurMixteTest, ARunWhoseGestureWasRefusedDoesNotEndAsAPlainSuccess)
{
    const QString id = poser({tache("c", "Relire puis pousse la branche", AgentKind::Verificateur)});
    etat->missionRunner().lancer(id);
    ASSERT_TRUE(wxtest::attendre([&] { return etat->approbations().attentes().size() == 1; }, 60000))
        << historique();
    trancherLotApprobations(*etat, RegleApprobation::rien());
    ASSERT_TRUE(wxtest::attendre([&] { return !etat->missionRunner().enVol().contains(id); }, 30000));
    const TacheCrew c = *etat->missionStore().tache("c");
    EXPECT_EQ(c.gestesRefuses, 1);
    EXPECT_EQ(TacheCrew::depuisJson(c.versJson())->gestesRefuses, 1) << "kept in the saved session";
    bool ligneFin = false;
    for (const HistoryEntry &e : etat->history())
        if (e.text.startsWith(QStringLiteral("Relire puis pousse la branche — "))) {
            ligneFin = true;
            EXPECT_NE(e.glyph, QStringLiteral("✓")) << e.text;
            EXPECT_TRUE(e.text.endsWith(QString::fromUtf8("1 geste(s) refusé(s) par le feu vert"))) << e.text;
        }
    EXPECT_TRUE(ligneFin) << historique();
}

TEST_F(ExecuteurMixteTest, AFailedRunIsPutUpForReviewWithItsErrorAndWhatDependsOnItNeverStarts)
{
    const QString id = poser({tache("a", "Construire boom", AgentKind::Codeur),
                              tache("c", "Relire le tout", AgentKind::Verificateur, {"a"})});
    etat->missionStore().maj(id, [](Mission &m) {
        m.dodApprouve = true;
        m.definitionOfDone = {CritereFin{"k1", "La page existe", false, std::nullopt}};
    });
    etat->missionRunner().lancer(id);
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return !etat->missionRunner().enVol().contains(id) &&
                   etat->missionStore().tache("a")->etat == EtatTache::EnRevue;
        },
        30000));
    const TacheCrew a = *etat->missionStore().tache("a");
    EXPECT_EQ(a.raison, QStringLiteral("boom"));
    EXPECT_EQ(indexDe("consigne", QStringLiteral("Relire")), -1) << "the dependent task never ran";
    bool ligneFin = false, panneau = false;
    for (const HistoryEntry &e : etat->history())
        ligneFin = ligneFin || (e.glyph == u"✕" && e.text.startsWith(QStringLiteral("Construire boom — ")));
    for (const AgentPanel &p : etat->agentFeed().agents())
        if (p.kind == AgentKind::Codeur)
            for (const LogLine &l : p.logs)
                panneau = panneau || (l.glyph == u"✕" && l.text == u"boom");
    EXPECT_TRUE(ligneFin) << historique();
    EXPECT_TRUE(panneau);
    EXPECT_NE(MissionCalcul::statut(*etat->missionStore().mission(id)), EtatMission::Terminee);
}

TEST_F(ExecuteurMixteTest, TextsOfATurnsEnd)
{
    // The outcome of a finished turn, by its final state, answer and standard error.
    const QString long221 = QString(221, u'x');
    struct Cas {
        const char *nom;
        EtatHeadless etat;
        QString texte, stderr_;
        ResultatTache attendu;
    };
    const QList<Cas> cas{
        {"success", EtatHeadless::finieSucces, "Fait\nbien", "", Resultats::Terminee{"Fait bien"}},
        {"success 220", EtatHeadless::finieSucces, QString(220, u'y'), "",
         Resultats::Terminee{QString(220, u'y')}},
        {"success 221", EtatHeadless::finieSucces, long221, "",
         Resultats::Terminee{QString(219, u'x') + u'…'}},
        {"success without text", EtatHeadless::finieSucces, " \t", "", Resultats::Terminee{"finie"}},
        {"interrupted", EtatHeadless::interrompue, "x", "err",
         Resultats::BesoinHumain{QString::fromUtf8("session ouverte en fenêtre — reprenable")}},
        {"failure stderr", EtatHeadless::finieEchec, "x", QString(300, u'e'),
         Resultats::Echec{QString(200, u'e')}},
        {"failure text", EtatHeadless::finieEchec, "non\nfait", "", Resultats::Echec{"non fait"}},
        {"failure bare", EtatHeadless::finieEchec, "", "", Resultats::Echec{QString::fromUtf8("échouée")}},
    };
    for (const Cas &c : cas) {
        SuiviHeadless s;
        s.etat = c.etat;
        s.texte = c.texte;
        EXPECT_EQ(ExecuteurMixte::issue(s, c.stderr_), c.attendu) << c.nom;
    }
    EXPECT_EQ(ExecuteurMixte::texteOutil("Bash", "ls\n-la"), "Bash ls -la");
    EXPECT_EQ(ExecuteurMixte::texteOutil("Bash", " \n "), "Bash");
    EXPECT_EQ(ExecuteurMixte::texteOutil("Bash", QString(56, u'a')), "Bash " + QString(54, u'a') + u'…');
    EXPECT_EQ(ExecuteurMixte::texteOutil("Bash", QString(55, u'a')), "Bash " + QString(55, u'a'));
}

// A permission request and a turn's end quote the task and the request by whole characters.
TEST_F(ExecuteurMixteTest, HeldRequestsAndEndLinesQuoteByWholeCharacters)
{
    const QString fusee = QStringLiteral("\U0001F680");
    const QString id = poser({tache("c", "x", AgentKind::Codeur)});
    etat->missionStore().maj(id, [&](Mission &m) { m.taches[0].titre = fusee.repeated(70); });
    etat->missionStore().transition(id, "c", EtatTache::Revendiquee);
    etat->missionStore().transition(id, "c", EtatTache::Active);
    DemandePermission d;
    d.id = QStringLiteral("p1");
    d.outil = QStringLiteral("Bash");
    d.resume = fusee.repeated(130);
    std::optional<bool> reponse;
    QObject contexte;
    QCoro::connect(mixte->feuVert(d, "c", id), &contexte, [&reponse](bool oui) { reponse = oui; });
    ASSERT_EQ(etat->approbations().attentes().size(), 1);
    EXPECT_EQ(etat->approbations().attentes().first().cible, fusee.repeated(120));
    EXPECT_EQ(etat->missionStore().tache("c")->raison,
              QStringLiteral("Commande shell : ") + fusee.repeated(80));
    trancherApprobation(*etat, etat->approbations().attentes().first().id, DecisionApprobation::Approuver,
                        {});
    ASSERT_TRUE(wxtest::attendre([&] { return reponse.has_value(); }));

    Evenements::Fin fin;
    fin.succes = true;
    mixte->ingerer(fin, "c", id);
    EXPECT_TRUE(etat->history().first().text.startsWith(fusee.repeated(60) + QStringLiteral(" — ")))
        << historique();

    TacheCrew reprise = tache("r", "Reprendre", AgentKind::Chercheur);
    reprise.sessionHeadless = fusee.repeated(10);
    const QString autre = poser({reprise});
    etat->missionRunner().lancer(autre);
    ASSERT_TRUE(wxtest::attendre([&] { return !etat->missionRunner().enVol().contains(autre); }, 30000));
    QStringList lignes;
    for (const AgentPanel &p : etat->agentFeed().agents())
        if (p.kind == AgentKind::Chercheur)
            for (const LogLine &l : p.logs)
                lignes << l.text;
    EXPECT_TRUE(lignes.contains(QStringLiteral("Reprise de session : ") + fusee.repeated(8))) << lignes;
}

} // namespace
