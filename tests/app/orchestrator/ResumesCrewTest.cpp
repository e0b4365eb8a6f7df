// The crew's live titles: which pass refreshes which role, by which producer, and what the
// window and the aviary then show.
#include "orchestrator/ResumesCrew.h"
#include "orchestrator/Orchestrator.h"

#include "../state/EtatDeTest.h"

#include "integrations/EnvFile.h"
#include "platform/UserDefaults.h"
#include "settings/ReglageResumes.h"
#include "shell/AgentFeedStore.h"
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include <QFile>

namespace {

using wxtest::ServeurOpenAIFactice;

class ResumesCrewTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->remove(ReglageResumes::cleCadence);
    }
    void TearDown() override
    {
        QFile::remove(EnvFile::chemin());
        UserDefaults::ouvrir()->remove(ReglageResumes::cleCadence);
        EtatDeTest::TearDown();
    }
    ResumesCrew &resumes() { return etat->orchestrator().resumes(); }
    void ouvrir(AgentKind kind) { etat->fenetres().setFenetres({FenetreAgent{.kind = kind}}); }
    const FenetreAgent &fenetre() { return etat->fenetres().fenetres().first(); }
    void lignes(AgentKind kind, int n, const QString &texte = "étape")
    {
        for (int i = 0; i < n; ++i)
            etat->log(kind, "•", texte + QString::number(i));
    }
    QDateTime dans(int secondes) { return horloge->maintenant().addSecs(secondes); }
};

// Under the test harness the included brain counts as available and refuses every call: the
// cascade's pacing applies and each refused answer gives way to the log's own pair.
TEST_F(ResumesCrewTest, EightNewLinesAndThirtySecondsGiveANewPairTheLogsOwnWhenTheBrainFails)
{
    construire();
    ouvrir(AgentKind::Codeur);
    lignes(AgentKind::Codeur, 7);
    resumes().tickResumesVivants(dans(0));
    EXPECT_FALSE(resumes().suivi(AgentKind::Codeur).enVol);

    etat->log(AgentKind::Codeur, "⟳", "Refonte de src/Parser.ts en cours");
    resumes().tickResumesVivants(dans(0));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().sourceResume == SourceResume::deterministe; }, 10000));
    EXPECT_EQ(fenetre().titre, "Parser.ts");
    EXPECT_EQ(fenetre().resume, "Refonte de src/Parser.ts en cours");
    EXPECT_FALSE(resumes().suivi(AgentKind::Codeur).enVol);

    // Eight more lines, but less than thirty seconds: nothing; after them, the newest line.
    lignes(AgentKind::Codeur, 8, "suite");
    resumes().tickResumesVivants(dans(20));
    EXPECT_FALSE(resumes().suivi(AgentKind::Codeur).enVol);
    resumes().tickResumesVivants(dans(31));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().resume == "suite7 · Parser.ts"; }, 10000)) << fenetre().resume.toStdString();
    EXPECT_EQ(resumes().titreVivant(AgentKind::Codeur), "Parser.ts");
}

// Opening a role's window gives it its log's own pair at once; a window that already has a pair
// keeps it.
TEST_F(ResumesCrewTest, AnOpenedWindowShowsItsLogsPairAtOnce)
{
    construire();
    etat->log(AgentKind::Codeur, "⟳", "Refonte de src/Parser.ts en cours");
    OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
    ASSERT_EQ(etat->fenetres().fenetres().size(), 1);
    EXPECT_EQ(fenetre().sourceResume, SourceResume::deterministe);
    EXPECT_EQ(fenetre().titre, "Parser.ts");
    EXPECT_EQ(fenetre().resume, "Refonte de src/Parser.ts en cours");

    etat->log(AgentKind::Codeur, "•", "Tests verts dans tests/Lexer.ts");
    OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
    EXPECT_EQ(fenetre().titre, "Parser.ts");
}

TEST_F(ResumesCrewTest, NewLinesAreStillSeenOnceTheLogIsFull)
{
    construire();
    ouvrir(AgentKind::Chercheur);
    lignes(AgentKind::Chercheur, AppState::logsMax + 5);
    ASSERT_EQ(etat->agentFeed().panel(AgentKind::Chercheur).logs.size(), AppState::logsMax);
    resumes().tickResumesVivants(dans(0));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().resume == "étape204"; }, 10000));
    lignes(AgentKind::Chercheur, 8, "neuve");
    resumes().tickResumesVivants(dans(40));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().resume == "neuve7"; }, 10000)) << fenetre().resume.toStdString();
    EXPECT_EQ(resumes().lignesVues(AgentKind::Chercheur), AppState::logsMax + 8);
}

TEST_F(ResumesCrewTest, ABrainsHollowTitleGivesWayToTheLogsTitle)
{
    ServeurOpenAIFactice serveur;
    serveur.toujours(ServeurOpenAIFactice::json(R"({"titre":"Travail","resume":"Refond le parseur."})"));
    wxtest::ecrireFichier(EnvFile::chemin(), "GROQ_API_KEY=k\nGROQ_BASE_URL=" + serveur.base().toUtf8() + "\n");
    construire();
    ouvrir(AgentKind::Codeur);
    etat->log(AgentKind::Codeur, "⟳", "Lecture de src/Parser.ts");
    lignes(AgentKind::Codeur, 6);
    // The cascade waits for eight new lines.
    resumes().tickResumesVivants(dans(0));
    EXPECT_FALSE(resumes().suivi(AgentKind::Codeur).enVol);
    lignes(AgentKind::Codeur, 1);
    resumes().tickResumesVivants(dans(0));
    EXPECT_TRUE(resumes().suivi(AgentKind::Codeur).enVol);
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().sourceResume == SourceResume::cascade; }, 10000));
    EXPECT_EQ(fenetre().titre, "Parser.ts");
    EXPECT_EQ(fenetre().resume, "Refond le parseur.");
    EXPECT_FALSE(resumes().suivi(AgentKind::Codeur).enVol);
    ASSERT_EQ(serveur.requetes().size(), 1);
    EXPECT_TRUE(serveur.requetes().first().json()["messages"].toArray().last()["content"].toString().contains(
        "Tu observes le journal de travail d'un agent logiciel nommé Forge"));
}

TEST_F(ResumesCrewTest, TheCadenceScalesTheWait)
{
    construire();
    ouvrir(AgentKind::Scribe);
    UserDefaults::ouvrir()->setValue(ReglageResumes::cleCadence, "eco");
    lignes(AgentKind::Scribe, 15);
    resumes().tickResumesVivants(dans(0));
    EXPECT_FALSE(resumes().suivi(AgentKind::Scribe).enVol); // eco: sixteen lines
    lignes(AgentKind::Scribe, 1, "eco");
    resumes().tickResumesVivants(dans(0));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().resume == "eco0"; }, 10000));

    UserDefaults::ouvrir()->setValue(ReglageResumes::cleCadence, "vive");
    lignes(AgentKind::Scribe, 4, "vive");
    resumes().tickResumesVivants(dans(14));
    EXPECT_FALSE(resumes().suivi(AgentKind::Scribe).enVol); // vive: fifteen seconds
    resumes().tickResumesVivants(dans(15));
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre().resume == "vive3"; }, 10000));
}

} // namespace
