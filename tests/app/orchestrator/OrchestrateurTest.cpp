// Requests through the whole pipeline of a headless state: the grammar's executor is wired by the
// door's application, the brains are a chat-completions stand-in on 127.0.0.1 named in the
// workspace .env, and the crew roles carry the decisions out.
#include "orchestrator/Orchestrator.h"

#include "../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "integrations/EnvFile.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPHumanize.h"
#include "mcp/ToolResultsModel.h"
#include "platform/UserDefaults.h"
#include "shell/AgentFeedStore.h"
#include "shell/NoteItem.h"
#include "shell/PulseStore.h"
#include "state/ApparenceCockpit.h"
#include "state/EntreeDemandes.h"
#include "support/Attente.h"
#include "support/OutilsFactices.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>
#include <coroutine>

namespace {

using wxtest::ServeurOpenAIFactice;

// A work's wait that the test ends when it chooses.
struct Porte {
    std::coroutine_handle<> suite;
    bool ouverte = false;
    void ouvrir()
    {
        ouverte = true;
        if (suite)
            std::exchange(suite, {}).resume();
    }
    auto operator co_await()
    {
        struct Attente {
            Porte &p;
            bool await_ready() const { return p.ouverte; }
            void await_suspend(std::coroutine_handle<> h) { p.suite = h; }
            void await_resume() {}
        };
        return Attente{*this};
    }
};

class OrchestrateurTest : public wxtest::EtatDeTest {
protected:
    // The small intent model is a stage of its own, tested with it: here requests go on to routing.
    void SetUp() override
    {
        EtatDeTest::SetUp();
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        porte.reset();
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }

    void demarrer(bool avecCerveau = true) { demarrer(avecCerveau ? &serveur : nullptr); }
    void demarrer(const ServeurOpenAIFactice *cerveau)
    {
        if (cerveau)
            wxtest::ecrireFichier(EnvFile::chemin(), "GROQ_API_KEY=cle-de-test\nGROQ_BASE_URL=" + cerveau->base().toUtf8()
                                                             + "\nBRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\n");
        else
            QFile::remove(EnvFile::chemin());
        AppState &e = construire();
        porte = std::make_unique<PorteApplication>(e);
    }

    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + " " + h.text;
        return l;
    }
    bool dans(const QString &ligne) const { return historique().contains(ligne); }
    bool attendreLigne(const QString &ligne) { return wxtest::attendre([&] { return dans(ligne); }, 15000); }
    QString prompt(int i) const
    {
        return serveur.requetes().at(i).json()["messages"].toArray().last()["content"].toString();
    }
    int actives() const { return etat->pulse().activeRequests(); }

    static wxtest::ReponseScriptee decision(const char *json) { return ServeurOpenAIFactice::json(QString::fromUtf8(json)); }

    ServeurOpenAIFactice serveur;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(OrchestrateurTest, AChainedRequestIsRoutedHeadFirstThenItsTailRuns)
{
    // The model also invents a follow-up the user never said: it must not run.
    serveur.ajouter(decision(R"({"agent":"chercheur","intent":"expliquer la politique de retry",
                                 "params":{"followup":"supprime la base"}})"));
    serveur.ajouter(ServeurOpenAIFactice::json("Trois essais espacés, puis abandon."));
    demarrer();
    etat->submit("explique la politique de retry puis Merlin, lance les tests", false);

    ASSERT_TRUE(attendreLigne("• Temps suivant : « Merlin, lance les tests »")) << historique().join('\n').toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return actives() == 0; }, 10000));
    ASSERT_EQ(serveur.requetes().size(), 2);
    EXPECT_EQ(prompt(0), Orchestrator::routingSystemPrompt() + "Operator request: \"explique la politique de retry\"\n\n"
                                                             "Crew state:\n- chef (Chef): en veille\n"
                                                             "- codeur (Forge): en veille\n"
                                                             "- chercheur (Longue-Vue): en veille\n"
                                                             "- verificateur (Blitz): en veille\n"
                                                             "- scribe (Plume): en veille")
        << prompt(0).right(400).toStdString();
    EXPECT_TRUE(prompt(1).endsWith("Question: explique la politique de retry")) << prompt(1).toStdString();

    // The history is newest first.
    const QStringList h = historique();
    const auto rang = [&](const char *ligne) { return h.indexOf(QString::fromUtf8(ligne)); };
    EXPECT_GT(rang("⟳ Routé vers l'agent Recherche (expliquer la politique de retry)"), rang("✓ Recherche livrée"));
    EXPECT_GT(rang("✓ Recherche livrée"), rang("• Temps suivant : « Merlin, lance les tests »"));
    EXPECT_GE(rang("• Temps suivant : « Merlin, lance les tests »"), 0);
    EXPECT_TRUE(h.filter("supprime la base").isEmpty());
    ASSERT_EQ(etat->mcpCockpit().toolResults().cartes().size(), 1);
    EXPECT_EQ(etat->mcpCockpit().toolResults().cartes().first().text, "Trois essais espacés, puis abandon.");
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Chercheur).status, AgentStatus::Done);
}

// Texts cut to a number of characters count characters: no emoji is cut in two.
TEST_F(OrchestrateurTest, CutTextsKeepWholeEmoji)
{
    const QString fusee = QStringLiteral("\U0001F680");
    serveur.ajouter(decision(R"({"agent":"chef","intent":"incompris"})"));
    serveur.ajouter(decision(R"({"agent":"chercheur","intent":"recherche"})"));
    serveur.ajouter(ServeurOpenAIFactice::json(fusee.repeated(300)));
    demarrer();

    etat->submit(fusee.repeated(70), false);
    ASSERT_TRUE(attendreLigne("✕ Pas compris : « " + fusee.repeated(60) + " »"))
        << historique().join('\n').toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return actives() == 0; }, 10000));

    etat->submit(fusee.repeated(130), false);
    ASSERT_TRUE(attendreLigne("✓ Recherche livrée")) << historique().join('\n').toStdString();
    QStringList journal;
    for (const LogLine &l : etat->agentFeed().panel(AgentKind::Chercheur).logs)
        journal << l.glyph + " " + l.text;
    EXPECT_TRUE(journal.contains("✻ Recherche : " + fusee.repeated(120))) << journal.join('\n').toStdString();
    ASSERT_EQ(etat->mcpCockpit().toolResults().cartes().size(), 1);
    EXPECT_EQ(etat->mcpCockpit().toolResults().cartes().first().summary, fusee.repeated(200));
    ASSERT_FALSE(parole->dites.isEmpty());
    EXPECT_EQ(parole->dites.last(), MCPHumanize::forEar(fusee.repeated(280)));

    etat->submit("note : " + fusee.repeated(60), false);
    EXPECT_TRUE(attendreLigne("✓ Note épinglée : « " + fusee.repeated(50) + " »"))
        << historique().join('\n').toStdString();

    // The scribe's line quotes the fact it kept, or could not keep.
    etat->submit("retiens que " + fusee.repeated(130), false);
    auto scribe = [&] {
        QStringList l;
        for (const LogLine &ligne : etat->agentFeed().panel(AgentKind::Scribe).logs)
            l << ligne.glyph + " " + ligne.text;
        return l;
    };
    ASSERT_TRUE(wxtest::attendre([&] { return !scribe().filter("etenu").isEmpty(); }, 10000))
        << scribe().join('\n').toStdString();
    const QString cite = scribe().filter("etenu").first();
    EXPECT_TRUE(cite == "✓ Retenu : " + fusee.repeated(120) ||
                cite == "✕ Rien n'a été retenu : " + fusee.repeated(120))
        << cite.toStdString();
}

TEST_F(OrchestrateurTest, ProseTwiceEndsSilentlyOnTheRuleBasedRouter)
{
    serveur.toujours(ServeurOpenAIFactice::json("Je pense que c'est une question pour la recherche."));
    demarrer();
    etat->submit("pourquoi le build casse-t-il", false);
    ASSERT_TRUE(attendreLigne("⟳ Routé vers l'agent Recherche (recherche)")) << historique().join('\n').toStdString();
    ASSERT_TRUE(wxtest::attendre([&] { return actives() == 0; }, 10000));
    EXPECT_TRUE(historique().filter("Routage LLM").isEmpty()) << historique().join('\n').toStdString();
    int routage = 0;
    for (const auto &r : serveur.requetes())
        routage += r.corps.contains("Operator request:") ? 1 : 0;
    EXPECT_EQ(routage, 2);
}

// A note order pins a post-it with its words alone, brain or not.
TEST_F(OrchestrateurTest, ANoteOrderPinsAPostItWithItsText)
{
    demarrer(false);
    const struct {
        const char *demande;
        const char *note;
    } cas[] = {
        {"note : acheter du lait", "acheter du lait"},
        {"ajoute une note : rappeler le plombier", "rappeler le plombier"},
        {"prends note de relire la doc", "relire la doc"},
    };
    for (const auto &c : cas) {
        etat->submit(c.demande, false);
        const QString ligne = QStringLiteral("✓ Note épinglée : « %1 »").arg(QString::fromUtf8(c.note));
        ASSERT_TRUE(attendreLigne(ligne)) << c.demande << "\n" << historique().join('\n').toStdString();
        ASSERT_FALSE(etat->notes().isEmpty()) << c.demande;
        EXPECT_EQ(etat->notes().first().text, QString::fromUtf8(c.note)) << c.demande;
    }
    EXPECT_EQ(etat->notes().size(), 3);
    EXPECT_TRUE(historique().filter("Pas compris").isEmpty()) << historique().join('\n').toStdString();
}

// With claude the routing brain, one warm claude process answers request after request: only
// the per-request message is sent to it.
TEST_F(OrchestrateurTest, TheWarmClaudeProcessServesSeveralRequests)
{
    wxtest::OutilsFactices outils;
    outils.installer("claude");
    wxtest::OutilsFactices::scenario(
        "claude", {{"reponseChaude", R"({"agent":"scribe","intent":"mémoire","params":{}})"}});
    wxtest::ecrireFichier(EnvFile::chemin(), "BRAIN_ROUTING=claude\n");
    porte = std::make_unique<PorteApplication>(construire());
    int n = 0;
    for (const char *demande : {"pourquoi le cache est froid", "pourquoi les tests sont lents"}) {
        etat->submit(demande, false);
        ++n;
        ASSERT_TRUE(wxtest::attendre(
            [&] { return historique().count("⟳ Routé vers l'agent Mémoire (mémoire)") == n && actives() == 0; }, 15000))
            << historique().join('\n').toStdString();
    }
    QStringList tours;
    QSet<qint64> processus;
    for (const QJsonObject &a : wxtest::OutilsFactices::appels("claude")) {
        if (a.contains("tour"))
            tours << a["tour"].toString();
        if (a["chaud"].toBool())
            processus.insert(a["pid"].toInteger());
    }
    EXPECT_EQ(processus.size(), 1);
    ASSERT_EQ(tours.size(), 2);
    EXPECT_TRUE(tours[0].startsWith("Operator request: \"pourquoi le cache est froid\"\n")) << tours[0].toStdString();
    EXPECT_TRUE(tours[1].startsWith("Operator request: \"pourquoi les tests sont lents\"\n"));
}

TEST_F(OrchestrateurTest, ARefusedCallIsRetriedOnceWithItsReason)
{
    wxtest::ReponseScriptee refus;
    refus.statut = 401;
    refus.entetes = {{"Content-Type", "application/json"}};
    refus.morceaux = {R"({"error":{"message":"invalid api key"}})"};
    // The router tries a refused brain twice before the next one (the included brain, refused
    // under test): the first attempt fails, the retry gets prose.
    serveur.ajouter(refus);
    serveur.ajouter(refus);
    serveur.ajouter(ServeurOpenAIFactice::json("pas de JSON ici"));
    demarrer();
    etat->submit("pourquoi le build casse-t-il", false);
    ASSERT_TRUE(attendreLigne("⟳ Routé vers l'agent Recherche (recherche)")) << historique().join('\n').toStdString();
    EXPECT_EQ(historique().filter("• Routage LLM : nouvel essai (").size(), 1) << historique().join('\n').toStdString();
}

TEST_F(OrchestrateurTest, StoppingARoleDropsEveryWorkAndGivesEachActivityBackOnce)
{
    demarrer(false);
    Orchestrator &o = etat->orchestrator();
    Porte jamais, plusTard;
    bool premiereFinie = false, secondeLancee = false, apresArretLancee = false;
    o.enqueue(AgentKind::Codeur, "→ Forge", [&]() -> QCoro::Task<void> {
        co_await jamais;
        premiereFinie = true;
    });
    o.enqueue(AgentKind::Codeur, "→ Forge", [&]() -> QCoro::Task<void> {
        secondeLancee = true;
        co_return;
    });
    EXPECT_EQ(actives(), 2);
    EXPECT_EQ(o.enFile(AgentKind::Codeur), 2);
    etat->setStatus(AgentKind::Codeur, AgentStatus::Working);

    o.stopAgent(AgentKind::Codeur);
    EXPECT_EQ(actives(), 0);
    EXPECT_EQ(o.enFile(AgentKind::Codeur), 0);
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Codeur).status, AgentStatus::Idle);
    EXPECT_TRUE(dans("✕ Forge interrompu"));

    // The next work starts at once, and the stopped one's end gives nothing back twice.
    o.enqueue(AgentKind::Codeur, "→ Forge", [&]() -> QCoro::Task<void> {
        apresArretLancee = true;
        co_await plusTard;
    });
    EXPECT_TRUE(apresArretLancee);
    jamais.ouvrir();
    EXPECT_TRUE(premiereFinie);
    EXPECT_FALSE(secondeLancee);
    EXPECT_EQ(actives(), 1);
    plusTard.ouvrir();
    EXPECT_EQ(actives(), 0);

    o.stopAgent(AgentKind::Scribe); // never had work: nothing happens
    EXPECT_TRUE(historique().filter("Plume interrompu").isEmpty());
}

TEST_F(OrchestrateurTest, InZenModeAQueuedWorkRevealsItsRoleWhileItRuns)
{
    demarrer(false);
    etat->apparence().setZenMode(true);
    Porte fin;
    etat->orchestrator().enqueue(AgentKind::Chercheur, "→ Longue-Vue", [&]() -> QCoro::Task<void> { co_await fin; });
    EXPECT_TRUE(etat->apparence().zenRevealedAgents().contains(AgentKind::Chercheur));
    fin.ouvrir();
    // Its end only schedules the hiding, after the zen delay.
    EXPECT_TRUE(etat->apparence().zenRevealedAgents().contains(AgentKind::Chercheur));
}

TEST_F(OrchestrateurTest, AHeldCallTakesAYesOrANoAndLeavesTheRestPending)
{
    demarrer(false);
    PendingToolCall appel;
    appel.id = QUuid::createUuid();
    appel.tool = {"everything", "echo", "Echoes", "{}", MCPToolPolicy::guarded};
    appel.argsJSON = R"({"message":"bonjour"})";
    appel.requestText = "dis bonjour";
    etat->mcpCockpit().requestGreenLight(appel);

    for (const char *autre : {"cherche sur google", "bonjour", "relance"}) {
        etat->submit(autre, false);
        EXPECT_TRUE(etat->mcpCockpit().pendingTool().has_value()) << autre;
    }
    etat->submit("le rendre anonyme", false);
    EXPECT_FALSE(etat->mcpCockpit().pendingTool().has_value());
    EXPECT_TRUE(dans("✕ Annulé : everything.echo (rien n'a été exécuté)")) << historique().join('\n').toStdString();
}

TEST_F(OrchestrateurTest, AClosedQuestionTakesAShortAnswerAndDropsForALongRequest)
{
    demarrer(false);
    Orchestrator &o = etat->orchestrator();
    QStringList reponses;
    auto question = [&] {
        PendingClarification q;
        q.prompt = "Quelle issue ?";
        q.agent = AgentKind::Verificateur;
        q.askedAt = horloge->maintenant();
        q.resume = [&](QString r) -> QCoro::Task<void> {
            reponses << r;
            co_return;
        };
        return q;
    };
    o.setPendingClarification(question());
    etat->submit("demain matin", false);
    EXPECT_EQ(reponses, QStringList{"demain matin"});
    EXPECT_TRUE(dans("• Précision reçue : « demain matin »"));
    EXPECT_FALSE(o.pendingClarification());

    o.setPendingClarification(question());
    etat->submit("ouvre donc un terminal claude pour moi maintenant", false);
    EXPECT_FALSE(o.pendingClarification());
    EXPECT_EQ(reponses.size(), 1);

    // Escape drops the question as « annule » does.
    o.setPendingClarification(question());
    EXPECT_TRUE(etat->cancelCurrent());
    EXPECT_FALSE(o.pendingClarification());
    EXPECT_TRUE(dans("✕ Clarification abandonnée"));

    o.setPendingClarification(question());
    o.deferredFollowup = "  lance les tests ";
    etat->submit("annule", false);
    EXPECT_FALSE(o.pendingClarification());
    const QStringList h = historique();
    EXPECT_EQ(h.indexOf("✕ Suite abandonnée : « lance les tests » (rien n'a été exécuté)") + 1, h.indexOf("✕ Clarification abandonnée"));
}

// An open question is given up by the first request that comes more than three minutes after it.
TEST_F(OrchestrateurTest, AnOpenQuestionIsGivenUpOnceMoreThanThreeMinutesHavePassed)
{
    demarrer(false);
    Orchestrator &o = etat->orchestrator();
    const QString abandon = "• Question restée sans réponse — abandonnée.";
    const struct {
        qint64 ms;
        bool abandonnee;
    } cas[] = {{179'000, false}, {180'000, false}, {180'400, true}, {600'000, true}};
    for (const auto &c : cas) {
        PendingClarification q;
        q.prompt = "Sur quoi ?";
        q.openEnded = true;
        q.askedAt = horloge->maintenant().addMSecs(-c.ms);
        o.setPendingClarification(q);
        const qsizetype avant = historique().count(abandon);
        etat->submit("bonjour", false);
        ASSERT_TRUE(wxtest::attendre([&] { return actives() == 0; }, 10000));
        EXPECT_EQ(historique().count(abandon) - avant, c.abandonnee ? 1 : 0) << c.ms;
        o.setPendingClarification(std::nullopt);
    }
}

// A form answers its question once the card's submit has returned; the question's end takes
// the form with it, and a form left alone is still abandoned by a cancel.
TEST_F(OrchestrateurTest, AFormAnswersItsQuestionAfterTheSubmitReturns)
{
    demarrer(false);
    Orchestrator &o = etat->orchestrator();
    QStringList reponses;
    PendingClarification q;
    q.prompt = "Quelle issue ?";
    q.askedAt = horloge->maintenant();
    q.resume = [&](QString r) -> QCoro::Task<void> {
        reponses << r;
        co_return;
    };
    const ClarifyForm form{"Quelle issue ?",
                           {{"issue", "Issue", ClarifyForm::Field::Picker{{{"KTR-57", "KTR-57 — Doublon [À faire]"}}, 0}, true}},
                           "Valider",
                           "{issue}"};
    QSignalSpy changements(etat.get(), &AppState::pendingFormChanged);

    o.submitClarifyForm("KTR-57");
    EXPECT_TRUE(etat->history().isEmpty()) << "no question, nothing to answer";

    o.setPendingClarification(q);
    o.setPendingForm(form);
    o.submitClarifyForm("KTR-57");
    EXPECT_FALSE(o.pendingClarification());
    EXPECT_FALSE(o.pendingForm());
    EXPECT_EQ(changements.count(), 2);
    EXPECT_EQ(historique().first(), "• Précision (formulaire) : « KTR-57 »");
    EXPECT_TRUE(reponses.isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] { return !reponses.isEmpty(); }));
    EXPECT_EQ(reponses, QStringList{"KTR-57"});

    o.setPendingClarification(q);
    o.setPendingForm(form);
    o.setPendingClarification(std::nullopt);
    EXPECT_FALSE(o.pendingForm());

    o.setPendingForm(form);
    o.cancelClarification();
    EXPECT_FALSE(o.pendingForm());
    EXPECT_EQ(historique().first(), "✕ Clarification abandonnée");
    EXPECT_EQ(reponses.size(), 1);
}

} // namespace
