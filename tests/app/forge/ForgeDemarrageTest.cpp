// A request for the coder becomes a forge mission: its work site with the brief, the card in
// its green-light phase and the question. Only the user's clear yes, typed or spoken, starts
// it; a no, anything unclear, Escape or the card's cancel give it up; the control door's
// requests answer nothing, and its « annule » gives it up as well.
#include "forge/ForgeMissions.h"

#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "missions/CrewExecuteur.h"
#include "missions/Mission.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"
#include "shell/AgentFeedStore.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class ForgeDemarrageTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        porte = std::make_unique<PorteApplication>(construire());
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }

    ForgeMissions &forge() { return etat->forge(); }
    const std::optional<PendingClarification> &question() { return etat->orchestrator().pendingClarification(); }

    // Types the request and waits for the card to ask for its green light.
    bool demarrer(const QString &demande = QStringLiteral("Forge : un CSV des ventes"))
    {
        etat->submit(demande, false);
        return wxtest::attendre([&] { return forge().feuVertEnAttente() && question().has_value(); });
    }
    QString journalChantier() const
    {
        QDirIterator it(repertoire + QStringLiteral("/forge"), {QStringLiteral("journal.jsonl")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QString tout;
        while (it.hasNext())
            tout += QString::fromUtf8(wxtest::lireFichier(it.next()));
        return tout;
    }
    // The "feu_vert" lines of every work site, as their detail.
    QStringList feuxVerts() const
    {
        QStringList l;
        for (const QString &ligne : journalChantier().split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject o = QJsonDocument::fromJson(ligne.toUtf8()).object();
            if (o.value("type").toString() == u"feu_vert") {
                EXPECT_EQ(o.value("parQui").toString(), "humain");
                l << o.value("detail").toString();
            }
        }
        return l;
    }
    AgentStatus statut() const { return etat->agentFeed().panel(AgentKind::Codeur).status; }

    std::unique_ptr<PorteApplication> porte;
};

} // namespace

TEST_F(ForgeDemarrageTest, ARoutedRequestShowsItsBriefAndAsksForTheGreenLight)
{
    ASSERT_TRUE(demarrer());
    const auto &carte = forge().forgeMissionCard();
    ASSERT_TRUE(carte);
    EXPECT_TRUE(std::holds_alternative<ForgeEtats::FeuVert>(carte->etat));
    ASSERT_EQ(carte->entrants.size(), 1);
    EXPECT_EQ(carte->entrants.first().nom, "mission.md");
    const QString brief = QFileInfo(carte->journalPath).dir().filePath(QStringLiteral("entrants/mission.md"));
    EXPECT_EQ(carte->entrants.first().taille, QFileInfo(brief).size());
    EXPECT_EQ(carte->sourceEtiquette, "brief de mission");
    const QString demande =
        QStringLiteral("Forge va travailler sur : mission.md. Dites « vas-y » pour lancer, « annule » pour renoncer.");
    EXPECT_EQ(question()->prompt, demande);
    EXPECT_FALSE(question()->openEnded);
    EXPECT_EQ(question()->agent, AgentKind::Codeur);
    EXPECT_EQ(statut(), AgentStatus::Listening);
    EXPECT_TRUE(parole->dites.contains(demande));
    EXPECT_TRUE(historique().contains(QStringLiteral("✻ ") + demande + QStringLiteral(" — réponds au micro ou dans la barre.")));
    EXPECT_TRUE(journalChantier().contains(R"("type":"mission")"));
    EXPECT_TRUE(feuxVerts().isEmpty());
}

TEST_F(ForgeDemarrageTest, OnlyAClearYesStartsTheMission)
{
    const struct {
        QString reponse;
        bool accorde;
    } cas[] = {
        {QStringLiteral("oui"), true},     {QStringLiteral("Vas-y !"), true},   {QStringLiteral("OK"), true},
        {QStringLiteral("non"), false},    {QStringLiteral("annulé"), false},   {QStringLiteral("non, vas-y"), false},
        {QStringLiteral("peut-être"), false}, {QStringLiteral("algorithme"), false},
    };
    for (const auto &c : cas) {
        porte.reset();
        porte = std::make_unique<PorteApplication>(construire());
        ASSERT_TRUE(demarrer()) << c.reponse.toStdString();
        etat->submit(c.reponse, false);
        ASSERT_TRUE(wxtest::attendre([&] { return !feuxVerts().isEmpty(); })) << c.reponse.toStdString();
        EXPECT_EQ(feuxVerts(), QStringList{c.accorde ? QStringLiteral("accordé") : QStringLiteral("refusé")})
            << c.reponse.toStdString();
        EXPECT_FALSE(forge().feuVertEnAttente());
        EXPECT_FALSE(question());
        if (c.accorde) {
            ASSERT_TRUE(forge().forgeMissionCard());
            EXPECT_EQ(forge().forgeMissionCard()->journal.value(0), QStringLiteral("Forge démarrée."));
        } else {
            EXPECT_FALSE(forge().forgeMissionCard()) << c.reponse.toStdString();
            EXPECT_TRUE(parole->dites.contains(QStringLiteral("Forge annulée."))) << c.reponse.toStdString();
        }
    }
}

TEST_F(ForgeDemarrageTest, TheControlDoorsYesIsRefusedToItsCallerAndTheUsersYesStillCounts)
{
    ASSERT_TRUE(demarrer());
    const QString refus = QStringLiteral(
        "La porte de commande ne répond pas à cette question : réponds au micro ou dans la barre.");
    for (const char *texte : {"vas-y", "oui", "go"}) {
        porte->soumettre(QString::fromUtf8(texte));
        EXPECT_EQ(porte->refusDeLaDemande(), std::optional(refus)) << texte;
        ASSERT_TRUE(wxtest::attendre([&] { return historique().value(0) == QStringLiteral("✕ ") + refus; }))
            << texte;
        EXPECT_TRUE(forge().feuVertEnAttente()) << texte;
        EXPECT_TRUE(question()) << texte;
        EXPECT_TRUE(std::holds_alternative<ForgeEtats::FeuVert>(forge().forgeMissionCard()->etat)) << texte;
        EXPECT_TRUE(feuxVerts().isEmpty()) << texte;
        etat->addHistory(QStringLiteral("•"), QStringLiteral("séparation"));
    }
    etat->submit(QStringLiteral("vas-y"), false);
    ASSERT_TRUE(wxtest::attendre([&] { return !feuxVerts().isEmpty(); }));
    EXPECT_EQ(feuxVerts(), QStringList{QStringLiteral("accordé")});
}

TEST_F(ForgeDemarrageTest, TheControlDoorsCancelGivesTheMissionUp)
{
    ASSERT_TRUE(demarrer());
    porte->soumettre(QStringLiteral("annule"));
    EXPECT_EQ(porte->refusDeLaDemande(), std::nullopt);
    ASSERT_TRUE(wxtest::attendre([&] { return !feuxVerts().isEmpty(); }));
    EXPECT_EQ(feuxVerts(), QStringList{QStringLiteral("refusé")});
    EXPECT_FALSE(forge().feuVertEnAttente());
    EXPECT_FALSE(question());
    EXPECT_FALSE(forge().forgeMissionCard());
}

TEST_F(ForgeDemarrageTest, EscapeTheCardsCancelAndAbandoningTheQuestionRefuseTheGreenLight)
{
    const std::function<void()> refus[] = {
        [&] {
            EXPECT_TRUE(etat->cancelCurrent());
            EXPECT_EQ(etat->hud().toast(), QStringLiteral("Forge annulée"));
        },
        [&] { forge().cancelForgeMission(); },
        [&] { etat->orchestrator().cancelClarification(); },
    };
    for (const auto &refuser : refus) {
        porte.reset();
        porte = std::make_unique<PorteApplication>(construire());
        ASSERT_TRUE(demarrer());
        refuser();
        EXPECT_EQ(feuxVerts(), QStringList{QStringLiteral("refusé")});
        EXPECT_FALSE(forge().forgeMissionCard());
        EXPECT_FALSE(question());
        EXPECT_NE(statut(), AgentStatus::Listening);
        EXPECT_FALSE(historique().contains(QStringLiteral("✕ Clarification abandonnée")));
    }
}

TEST_F(ForgeDemarrageTest, ClosingTheCardLeavesTheGreenLightAndANewStartReplacesEverything)
{
    ASSERT_TRUE(demarrer());
    const QString premier = forge().forgeMissionCard()->journalPath;
    forge().closeForgeMission();
    EXPECT_TRUE(forge().feuVertEnAttente());

    ASSERT_TRUE(demarrer(QStringLiteral("Forge : un rapport des achats")));
    const QString second = forge().forgeMissionCard()->journalPath;
    EXPECT_NE(premier, second);
    EXPECT_TRUE(QFile::exists(premier)) << "the first work site stays on disk";
    forge().confirmForgeMission();
    EXPECT_FALSE(wxtest::lireFichier(premier).contains("feu_vert")) << "the replaced mission never runs";
    EXPECT_TRUE(wxtest::lireFichier(second).contains(R"("detail":"accordé")"));
}

TEST_F(ForgeDemarrageTest, AnEmptyRequestAsksForTheMissionAndTheAnswerStartsIt)
{
    Agents agents(*etat);
    agents.runForge(QStringLiteral("  \n "), RouteDecision{});
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->prompt, QStringLiteral("Sur quoi je forge ? Décris l'artefact à produire."));
    EXPECT_TRUE(question()->openEnded);
    EXPECT_FALSE(forge().forgeMissionCard());
    const auto reprise = question()->resume;
    etat->orchestrator().setPendingClarification(std::nullopt);
    reprise(QStringLiteral("un CSV des ventes"));
    ASSERT_TRUE(wxtest::attendre([&] { return forge().forgeMissionCard().has_value(); }));
    EXPECT_EQ(forge().forgeMissionCard()->mission, QStringLiteral("un CSV des ventes"));
}

TEST_F(ForgeDemarrageTest, ACrewTaskForTheCoderWaitsOnTheUserWithTheForgeQuestion)
{
    TacheCrew tache = TacheCrew::nouvelle(QStringLiteral("Génère le CSV des ventes"), QStringLiteral("t1"));
    tache.agent = AgentKind::Codeur;
    const Mission mission = Mission::nouvelle(QStringLiteral("Ventes"), QStringLiteral("Un CSV des ventes"), {tache});
    CrewExecuteur crew(*etat);
    auto execution = crew.executer(tache, mission);
    const ResultatTache r = QCoro::waitFor(execution);
    const auto *besoin = std::get_if<Resultats::BesoinHumain>(&r);
    ASSERT_TRUE(besoin);
    EXPECT_TRUE(besoin->question.startsWith(QStringLiteral("Forge va travailler sur : mission.md."))) << besoin->question.toStdString();
    EXPECT_TRUE(forge().feuVertEnAttente());
}

TEST(ForgeMissionPrecisee, TheRequestTakesThePrecisionAfterADash)
{
    EXPECT_EQ(Agents::missionPrecisee(QStringLiteral("  rapport  "), QStringLiteral("en anglais")), QStringLiteral("rapport — en anglais"));
    EXPECT_EQ(Agents::missionPrecisee(QStringLiteral(" \n"), QStringLiteral("en anglais")), QStringLiteral("en anglais"));
}
