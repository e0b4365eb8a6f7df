// The verifier acting on Linear and Notion through the pipeline: a GraphQL and a REST stand-in on
// 127.0.0.1 answer by query, keys in the workspace .env, pages opened through a recorder.
#include "orchestrator/ActionEngine.h"
#include "orchestrator/Orchestrator.h"

#include "../state/EtatDeTest.h"

#include "background/VeilleStore.h"
#include "door/PorteApplication.h"
#include "integrations/EnvFile.h"
#include "integrations/Integrations.h"
#include "integrations/SuiviLinear.h"
#include "missions/ApprobationsEtat.h"
#include "missions/MissionStore.h"
#include "platform/OuvreurFichiers.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppLanguage.h"
#include "shell/PulseStore.h"
#include "state/EntreeDemandes.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QFile>

namespace {

using wxtest::ReponseScriptee;
using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

constexpr auto requeteMiseAJour = "mutation($id: String!, $input: IssueUpdateInput!) {\n  issueUpdate(id: "
                                  "$id, input: $input) { success }\n}";

class ActionsLinearTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        Integrations::oublierEtats();
        qputenv("WX_LINEAR_URL", serveur.racine().toUtf8());
        qputenv("WX_NOTION_URL", serveur.racine().toUtf8());
        OuvreurFichiers::remplacer([this](const QString &c) {
            ouvertes << c;
            return true;
        });
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
    }
    void TearDown() override
    {
        porte.reset();
        OuvreurFichiers::remplacer({});
        qunsetenv("WX_LINEAR_URL");
        qunsetenv("WX_NOTION_URL");
        QFile::remove(EnvFile::chemin());
        EtatDeTest::TearDown();
    }
    void demarrer(const QByteArray &env =
                      "LINEAR_API_KEY=lin_api_test\nNOTION_TOKEN=secret_n\nNOTION_PARENT_PAGE_ID=parent-1\n")
    {
        wxtest::ecrireFichier(EnvFile::chemin(), env);
        porte = std::make_unique<PorteApplication>(construire());
    }

    std::optional<ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (r.chemin == "/v1/pages")
            return ServeurOpenAIFactice::statut(200, R"({"id":"p1","url":"https://www.notion.so/p1"})");
        const QString q = r.json()["query"].toString();
        if (refus && q.contains("teams"))
            return ServeurOpenAIFactice::statut(401, R"({"errors":[{"message":"Authentication required"}]})");
        if (q.startsWith("{ issues("))
            return ServeurOpenAIFactice::statut(200, R"({"data":{"issues":{"nodes":[
                {"id":"id-55","identifier":"KTR-55","title":"Page de connexion","url":"https://linear.app/k/55"},
                {"id":"id-56","identifier":"KTR-56","title":"Corriger le cache","url":"https://linear.app/k/56"},
                {"id":"id-57","identifier":"ABC-57","title":"Autre","url":"https://linear.app/a/57"},
                {"id":"id-57b","identifier":"KTR-57","title":"Doublon","url":"https://linear.app/k/57"}]}}})");
        if (q.startsWith("{ teams(first: 50) { nodes { id key states"))
            return ServeurOpenAIFactice::statut(
                200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR","states":{"nodes":[
                {"id":"s-todo","name":"À faire","type":"unstarted"},
                {"id":"s-doing","name":"En cours","type":"started"},
                {"id":"s-done","name":"Terminé","type":"completed"}]}}]}}})");
        if (q.startsWith("{ teams(first: 50) { nodes { id key name"))
            return ServeurOpenAIFactice::statut(
                200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR","name":"Kestrel"}]}}})");
        if (q.startsWith("mutation"))
            return ServeurOpenAIFactice::statut(
                200, R"({"data":{"issueUpdate":{"success":true},"commentCreate":{"success":true},
                "issueCreate":{"success":true,"issue":{"id":"id-99","identifier":"KTR-99","url":"https://linear.app/k/99"}}}})");
        return ServeurOpenAIFactice::statut(200, R"({"data":{}})");
    }

    QList<RequeteOpenAI> requetesOu(const QString &morceau) const
    {
        QList<RequeteOpenAI> l;
        for (const auto &r : serveur.requetes())
            if (r.json()["query"].toString().contains(morceau))
                l << r;
        return l;
    }
    QStringList historique() const
    {
        QStringList l;
        for (const HistoryEntry &h : etat->history())
            l << h.glyph + " " + h.text;
        return l;
    }
    QStringList journal() const
    {
        QStringList l;
        for (const LogLine &h : etat->agentFeed().panel(AgentKind::Verificateur).logs)
            l << h.glyph + " " + h.text;
        return l;
    }
    bool fini()
    {
        return wxtest::attendre([&] { return etat->pulse().activeRequests() == 0; }, 15000);
    }

    ServeurOpenAIFactice serveur;
    std::unique_ptr<PorteApplication> porte;
    QStringList ouvertes;
    bool refus = false;
};

// The cockpit asks the tracker for its issues once the launch is over, before anything has
// asked the orchestrator for anything.
TEST_F(ActionsLinearTest, TheIssuesArePolledFromTheLaunch)
{
    wxtest::ecrireFichier(EnvFile::chemin(), "LINEAR_API_KEY=lin_api_test\n");
    construire({}, false);
    EXPECT_TRUE(wxtest::attendre([&] { return !requetesOu("{ issues(").isEmpty(); }, 15000));
}

TEST_F(ActionsLinearTest, AStateChangeSendsOneUpdateWithTheIssueAndTheNamedState)
{
    demarrer();
    etat->submit("Blitz, passe KTR-56 en cours", false);
    ASSERT_TRUE(wxtest::attendre([&] { return historique().contains("✓ Linear KTR-56 → En cours"); }, 15000))
        << historique().join('\n').toStdString() << journal().join('\n').toStdString();
    ASSERT_TRUE(fini());
    const auto maj = requetesOu("issueUpdate");
    ASSERT_EQ(maj.size(), 1);
    EXPECT_EQ(maj.first().json()["query"].toString(), requeteMiseAJour);
    EXPECT_EQ(maj.first().json()["variables"].toObject(),
              QJsonObject({{"id", "id-56"}, {"input", QJsonObject{{"stateId", "s-doing"}}}}));
    EXPECT_EQ(maj.first().entetes.value("authorization"), "lin_api_test");
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Verificateur).status, AgentStatus::Done);
}

TEST_F(ActionsLinearTest, TheQuestionWordCommentPostsNothing)
{
    demarrer();
    etat->submit("Blitz, comment ça marche ?", false);
    ASSERT_TRUE(fini());
    EXPECT_TRUE(requetesOu("commentCreate").isEmpty());

    etat->submit("Blitz, commente KTR-56 : le cache est vidé", false);
    ASSERT_TRUE(wxtest::attendre([&] { return !requetesOu("commentCreate").isEmpty(); }, 15000))
        << journal().join('\n').toStdString();
    ASSERT_TRUE(fini());
    EXPECT_EQ(requetesOu("commentCreate").first().json()["variables"].toObject()["input"].toObject(),
              QJsonObject({{"issueId", "id-56"}, {"body", "le cache est vidé"}}));

    // Asked in English, a comment is a comment: never an issue titled with the request.
    for (const char *demande :
         {"Blitz, comment KTR-56: cache cleared", "Blitz, add a comment to KTR-56: cache cleared"}) {
        const qsizetype avant = requetesOu("commentCreate").size();
        etat->submit(QString::fromUtf8(demande), false);
        ASSERT_TRUE(wxtest::attendre([&] { return requetesOu("commentCreate").size() > avant; }, 15000))
            << demande << "\n"
            << journal().join('\n').toStdString();
        ASSERT_TRUE(fini());
        EXPECT_EQ(requetesOu("commentCreate").last().json()["variables"].toObject()["input"].toObject(),
                  QJsonObject({{"issueId", "id-56"}, {"body", "cache cleared"}}))
            << demande;
    }
    // The issue named further on: asked which one when none is known, still no issue made.
    etat->submit("Blitz, comment the last issue: ok", false);
    ASSERT_TRUE(fini());
    EXPECT_TRUE(journal().contains(
        wxtest::u8("✕ Quelle issue commenter ? Donne son numéro (ex. « commente KTR-56 : … »)")))
        << journal().join('\n').toStdString();
    EXPECT_TRUE(requetesOu("issueCreate").isEmpty());
}

TEST_F(ActionsLinearTest, ARefusedKeyEndsTheVerifierInError)
{
    refus = true;
    demarrer();
    etat->submit("Blitz, passe KTR-56 en cours", false);
    ASSERT_TRUE(
        wxtest::attendre([&] { return journal().filter("✕ Linear : HTTP 401 : ").size() == 1; }, 15000))
        << journal().join('\n').toStdString();
    ASSERT_TRUE(fini());
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Verificateur).status, AgentStatus::Error);
    EXPECT_TRUE(requetesOu("issueUpdate").isEmpty());
}

// A number two teams share asks which issue, with a form that lists the issues and presets
// the first that carries the number; the answer, typed or picked on the card, is carried out.
TEST_F(ActionsLinearTest, AnAmbiguousNumberAsksWhichIssueAndTheAnswerIsCarriedOut)
{
    demarrer();
    for (const bool parLaCarte : {false, true}) {
        SCOPED_TRACE(parLaCarte ? "on the card" : "typed");
        etat->submit("Blitz, passe le 57 en cours", false);
        ASSERT_TRUE(fini());
        EXPECT_TRUE(journal().contains("• Plusieurs issues possibles : ABC-57, KTR-57"))
            << journal().join('\n').toStdString();
        ASSERT_TRUE(etat->orchestrator().pendingClarification());
        EXPECT_EQ(etat->agentFeed().panel(AgentKind::Verificateur).status, AgentStatus::Done);
        EXPECT_TRUE(historique().contains(
            "✻ Quelle issue ? Réponds avec son numéro (ex. « KTR-56 ») — réponds au micro, "
            "dans la barre ou sur la carte."));
        const auto form = etat->orchestrator().pendingForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(*form, ActionEngine::issuePickerForm("le 57", etat->orchestrator().linear().linearIssues));
        const auto &picker = std::get<ClarifyForm::Field::Picker>(form->fields.first().kind);
        EXPECT_EQ(picker.options.size(), 4);
        EXPECT_EQ(picker.selected, 2);
        EXPECT_EQ(picker.options[3].value, "KTR-57");
        EXPECT_EQ(picker.options[3].display, "KTR-57 — Doublon [?]");

        const qsizetype avant = requetesOu("issueUpdate").size();
        if (parLaCarte)
            etat->orchestrator().submitClarifyForm("KTR-57");
        else
            etat->submit("KTR-57", false);
        EXPECT_FALSE(etat->orchestrator().pendingForm());
        ASSERT_TRUE(wxtest::attendre([&] { return requetesOu("issueUpdate").size() == avant + 1; }, 15000))
            << historique().join('\n').toStdString() << journal().join('\n').toStdString();
        EXPECT_EQ(requetesOu("issueUpdate").last().json()["variables"].toObject()["id"].toString(), "id-57b");
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                return etat->agentFeed().panel(AgentKind::Verificateur).status == AgentStatus::Done &&
                       !etat->entree().tourConversation();
            },
            15000));
        EXPECT_TRUE(historique().contains("✓ Linear KTR-57 → En cours"));
    }
}

// While approvals are deferred (night watch), a write to Linear waits in the approvals queue and
// nothing reaches the tracker; once approved it runs on the verifier's queue. A state change
// with no service named is held the same way.
TEST_F(ActionsLinearTest, DeferredApprovalsHoldLinearWritesUntilApproved)
{
    demarrer();
    // A forced night: a typed request would otherwise end it before the write is weighed.
    etat->veille().veilleuseOverride = VeilleuseOverride::force;
    etat->setVeilleuse(true);
    etat->submit("Blitz, crée une issue linear corriger le cache du build", false);
    ASSERT_TRUE(fini());
    EXPECT_EQ(journal().last(), "• Geste retenu (veilleuse) : linear — à confirmer au réveil")
        << journal().join('\n').toStdString();
    EXPECT_EQ(etat->agentFeed().panel(AgentKind::Verificateur).status, AgentStatus::Idle);
    ASSERT_EQ(etat->approbations().attentes().size(), 1);
    const ActionEnAttente creation = etat->approbations().attentes().first();
    EXPECT_EQ(creation.agent, AgentKind::Verificateur);
    EXPECT_EQ(creation.categorie, ApprobationCategorie::McpEcriture);
    EXPECT_EQ(creation.titre, "Linear — crée une issue linear corriger le cache du build");
    EXPECT_EQ(creation.outil, "linear");
    EXPECT_EQ(creation.detail, "crée une issue linear corriger le cache du build");
    EXPECT_TRUE(creation.bloqueLaTache);
    EXPECT_TRUE(requetesOu("issueCreate").isEmpty());

    trancherApprobation(*etat, creation.id, DecisionApprobation::Approuver, {});
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            return historique().contains(
                "✓ Linear KTR-99 — crée une issue linear corriger le cache du build");
        },
        15000))
        << historique().join('\n').toStdString() << journal().join('\n').toStdString();
    EXPECT_EQ(requetesOu("issueCreate").size(), 1);

    // No service named: the state vocabulary and a number make it a tracker write all the same.
    RouteDecision sansCible;
    sansCible.agent = AgentKind::Verificateur;
    ActionEngine moteur(*etat);
    (void)moteur.run("passe KTR-56 en cours", sansCible);
    ASSERT_TRUE(wxtest::attendre([&] { return etat->approbations().attentes().size() == 1; }, 15000));
    const ActionEnAttente etatIssue = etat->approbations().attentes().first();
    EXPECT_EQ(etatIssue.titre, "Linear — passe KTR-56 en cours");
    EXPECT_EQ(etatIssue.outil, "linear.update_state");
    EXPECT_TRUE(requetesOu("issueUpdate").isEmpty());
    trancherApprobation(*etat, etatIssue.id, DecisionApprobation::Approuver, {});
    ASSERT_TRUE(wxtest::attendre([&] { return historique().contains("✓ Linear KTR-56 → En cours"); }, 15000))
        << journal().join('\n').toStdString();
    EXPECT_EQ(requetesOu("issueUpdate").size(), 1);
}

// The hold's title and the new issue's title are cut at whole characters: an emoji is never
// cut in two, in the cockpit or in what goes to Linear.
TEST_F(ActionsLinearTest, CutTitlesKeepWholeEmoji)
{
    demarrer();
    etat->veille().veilleuseOverride = VeilleuseOverride::force;
    etat->setVeilleuse(true);
    const QString fusee = QStringLiteral("\U0001F680");
    etat->submit("Blitz, crée une issue linear " + fusee.repeated(100), false);
    ASSERT_TRUE(fini());
    ASSERT_EQ(etat->approbations().attentes().size(), 1) << journal().join('\n').toStdString();
    const ActionEnAttente creation = etat->approbations().attentes().first();
    EXPECT_EQ(creation.titre, "Linear — crée une issue linear " + fusee.repeated(38));

    trancherApprobation(*etat, creation.id, DecisionApprobation::Approuver, {});
    ASSERT_TRUE(wxtest::attendre([&] { return requetesOu("issueCreate").size() == 1; }, 15000))
        << journal().join('\n').toStdString();
    const QJsonObject entree =
        requetesOu("issueCreate").first().json().value("variables").toObject().value("input").toObject();
    EXPECT_EQ(entree.value("title").toString(), "crée une issue linear " + fusee.repeated(58));

    RouteDecision sansCible;
    sansCible.agent = AgentKind::Verificateur;
    ActionEngine moteur(*etat);
    (void)moteur.run("passe KTR-56 en cours " + fusee.repeated(60), sansCible);
    ASSERT_TRUE(wxtest::attendre([&] { return etat->approbations().attentes().size() == 1; }, 15000))
        << journal().join('\n').toStdString();
    EXPECT_EQ(etat->approbations().attentes().first().titre,
              "Linear — passe KTR-56 en cours " + fusee.repeated(38));
}

// The verifier's lines quote a comment and an assignee by whole characters.
TEST_F(ActionsLinearTest, QuotedCommentsAndAssigneesKeepWholeEmoji)
{
    demarrer();
    const QString fusee = QStringLiteral("\U0001F680");
    etat->submit("Blitz, commente KTR-56 : " + fusee.repeated(70), false);
    ASSERT_TRUE(wxtest::attendre([&] { return !requetesOu("commentCreate").isEmpty(); }, 15000))
        << journal().join('\n').toStdString();
    ASSERT_TRUE(fini());
    EXPECT_TRUE(historique().contains("✓ Linear KTR-56 — commentaire : " + fusee.repeated(60)))
        << historique().join('\n').toStdString();

    etat->submit("Blitz, assigne KTR-56 à " + fusee.repeated(70), false);
    ASSERT_TRUE(fini());
    EXPECT_TRUE(journal().contains("✻ Cogitating… qui est « " + fusee.repeated(60) + " » ?"))
        << journal().join('\n').toStdString();
}

// The picker lists every issue with its state and presets the first that carries a number of
// the request; no issues, no form.
TEST(ActionEngine, TheIssuePickerPresetsTheNumberedIssue)
{
    const QList<Integrations::LinearIssueSummary> issues{
        {"i1", "KTR-5", "Cinq", "À faire", "", "", "", 0},
        {"i2", "KTR-56", "Cache", "En cours", "", "", "", 0}};
    EXPECT_EQ(ActionEngine::bestIssueGuess("passe le 56 en revue", issues), 1);
    EXPECT_EQ(ActionEngine::bestIssueGuess("passe la 6 en revue", issues), 0) << "-56 does not end with -6";
    EXPECT_EQ(ActionEngine::bestIssueGuess("passe-la en revue", issues), 0);
    const auto form = ActionEngine::issuePickerForm("et la 56 ?", issues);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title, "Quelle issue ?");
    EXPECT_EQ(form->submitLabel, "Valider");
    EXPECT_EQ(form->answerTemplate, "{issue}");
    ASSERT_EQ(form->fields.size(), 1);
    EXPECT_TRUE(form->fields.first().required);
    const auto &picker = std::get<ClarifyForm::Field::Picker>(form->fields.first().kind);
    EXPECT_EQ(picker.options.first().display, "KTR-5 — Cinq [À faire]");
    EXPECT_EQ(picker.selected, 1);
    EXPECT_EQ(ActionEngine::issuePickerForm("56", {}), std::nullopt);
}

TEST_F(ActionsLinearTest, ANotionPageIsCreatedWithItsVersionAndOpened)
{
    demarrer();
    etat->submit("Blitz, crée une page notion compte rendu de la démo", false);
    ASSERT_TRUE(wxtest::attendre([&] { return historique().filter("✓ Notion — ").size() == 1; }, 15000))
        << historique().join('\n').toStdString() << journal().join('\n').toStdString();
    const RequeteOpenAI *page = nullptr;
    for (const auto &r : serveur.requetes())
        if (r.chemin == "/v1/pages")
            page = &r;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->methode, "POST");
    EXPECT_EQ(page->entetes.value("notion-version"), "2022-06-28");
    EXPECT_EQ(page->entetes.value("authorization"), "Bearer secret_n");
    const QJsonObject corps = page->json();
    EXPECT_EQ(corps["parent"].toObject(), QJsonObject({{"page_id", "parent-1"}}));
    EXPECT_EQ(corps["properties"]["title"]["title"][0]["text"]["content"].toString(),
              "crée une page notion compte rendu de la démo");
    const QJsonArray enfants = corps["children"].toArray();
    ASSERT_EQ(enfants.size(), 2); // the blank line between them makes no paragraph
    EXPECT_EQ(enfants[0]["paragraph"]["rich_text"][0]["text"]["content"].toString(),
              "Créé à la voix depuis Harlune.");
    EXPECT_EQ(ouvertes.last(), "https://www.notion.so/p1");
}

// Linux has no ⌘: the refusal line names the settings' key as this keyboard has it.
TEST(SuiviLinear, TheRefusalLineNamesThisKeyboardsKey)
{
    const std::pair<AppLanguage, const char *> cas[] = {
        {AppLanguage::Fr,
         "Linear : récupération refusée (HTTP 401) — vérifiez la clé API dans Connexions (Ctrl+,)"},
        {AppLanguage::En, "Linear: fetch refused (HTTP 401) — check the API key in Connections (Ctrl+,)"},
    };
    for (const auto &[langue, ligne] : cas) {
        Langue::setOverride(langue);
        EXPECT_EQ(SuiviLinear::ligneRefus(QStringLiteral("HTTP 401")), QString::fromUtf8(ligne));
    }
    Langue::setOverride(std::nullopt);
}

TEST(Integrations, UsersAreFoundByTheLongestContainedNameThenByCloseSpelling)
{
    using Integrations::LinearUser;
    const QList<LinearUser> membres{{"u1", "Jean", "jd", "jean@x.io"},
                                    {"u2", "Jeanne Martin", "jeanne", "jm@x.io"},
                                    {"u3", "Marcel", "mc", "m@x.io"}};
    EXPECT_EQ(Integrations::linearFindUser("Jeanne", membres)->id, "u2");
    EXPECT_EQ(Integrations::linearFindUser("Marcal", membres)->id, "u3"); // one letter off a six-letter name
    EXPECT_EQ(Integrations::linearFindUser("Mirko", membres), std::nullopt);
    EXPECT_EQ(Integrations::linearFindUser("?!", membres), std::nullopt);
    // Names are measured in the characters a user sees: a Hangul syllable is one, though its
    // letters decompose into three marks.
    const QList<LinearUser> coreens{{"k1", "Kim", QString::fromUtf8("민수"), "k@x.io"}};
    EXPECT_EQ(Integrations::linearFindUser(QString::fromUtf8("민수"), coreens), std::nullopt)
        << "two characters are too few";
    const QList<LinearUser> minsu{{"k2", QString::fromUtf8("김민수"), "", ""}};
    EXPECT_EQ(Integrations::linearFindUser(QString::fromUtf8("김민수"), minsu)->id, "k2");
    EXPECT_EQ(Integrations::linearFindUser(QString::fromUtf8("김민주"), minsu), std::nullopt)
        << "one in three is too far";
    EXPECT_EQ(Integrations::autorisationLinear("lin_api_abc"), "lin_api_abc");
    EXPECT_EQ(Integrations::autorisationLinear("oauth-tok"), "Bearer oauth-tok");
}

} // namespace
