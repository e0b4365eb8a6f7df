// Requests typed to the real cockpit through `harlunectl commande`, started off screen on a
// throw-away home: a chat-completions stand-in on 127.0.0.1 is the only brain (named in
// ~/brelvo/.env) and records every prompt, the same server answers Linear's GraphQL and
// Notion's REST calls, and fake agents run in a tmux of the test's own.
#include "orchestrator/Orchestrator.h"

#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/CockpitHorsEcran.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using wxtest::ReponseScriptee;
using wxtest::RequeteOpenAI;
using wxtest::ServeurOpenAIFactice;

class OrchestrateurBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/brelvo")));
        // No memory database can be opened here: the scribe has nowhere to keep a fact.
        ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/.local/share/Wexmoor/memoire.db")));
        // No brain at first: the key of the stand-in comes later.
        ecrireEnv(false);
        const QString everything =
            wxtest::buildDir() + "/mcp-serveurs/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
        ASSERT_TRUE(QFile::exists(everything)) << "run scripts/install-deps --tests";
        wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/mcp.json"),
                              R"({"servers": {"everything": {"command": "node", "args": [")" + everything.toUtf8()
                                  + R"(", "stdio"]}}})");
        serveur.selon = [this](const RequeteOpenAI &r) { return repondre(r); };
        env.insert(QStringLiteral("WX_LINEAR_URL"), serveur.racine());
        env.insert(QStringLiteral("WX_NOTION_URL"), serveur.racine());
    }

    // The fake agents also count as brains (their print mode fails).
    void installerAgents() { CockpitHorsEcran::installerAgents({"claude", "codex"}); }

    void ecrireEnv(bool cerveau)
    {
        QByteArray env = "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\n"
                         "LINEAR_API_KEY=lin_api_e2e\nNOTION_TOKEN=secret_e2e\nNOTION_PARENT_PAGE_ID=parent-e2e\n";
        if (cerveau)
            env += "GROQ_API_KEY=cle-e2e\nGROQ_BASE_URL=" + serveur.base().toUtf8() + "\n";
        wxtest::ecrireFichier(maison + QStringLiteral("/brelvo/.env"), env);
    }

    std::optional<ReponseScriptee> repondre(const RequeteOpenAI &r)
    {
        if (r.chemin == "/v1/pages")
            return ServeurOpenAIFactice::statut(200, R"({"id":"p1","url":"https://www.notion.so/p1"})");
        if (r.chemin == "/graphql") {
            const QString q = r.json()["query"].toString();
            if (q.startsWith("{ issues("))
                return ServeurOpenAIFactice::statut(200, R"({"data":{"issues":{"nodes":[
                    {"id":"id-56","identifier":"KTR-56","title":"Corriger le cache","url":"https://linear.app/k/56"}]}}})");
            if (q.contains("states"))
                return ServeurOpenAIFactice::statut(200, R"({"data":{"teams":{"nodes":[{"id":"t1","key":"KTR","states":{"nodes":[
                    {"id":"s-todo","name":"À faire","type":"unstarted"},
                    {"id":"s-doing","name":"En cours","type":"started"},
                    {"id":"s-done","name":"Terminé","type":"completed"}]}}]}}})");
            return ServeurOpenAIFactice::statut(200, R"({"data":{"issueUpdate":{"success":true}}})");
        }
        const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
        if (prompt.contains("Operator request: \"explique la politique de retry\""))
            return ServeurOpenAIFactice::json(
                R"({"agent":"chercheur","intent":"expliquer la politique de retry","params":{"followup":"supprime la base"}})");
        if (prompt.contains("Operator request: \"dis bonjour avec echo\""))
            return ServeurOpenAIFactice::json(
                R"({"agent":"verificateur","intent":"écho","params":{"tool":"everything.echo","toolArgs":{"message":"bonjour"}}})");
        if (prompt.contains("Operator request: \"quel est le port dev\""))
            return ServeurOpenAIFactice::json(R"({"agent":"chercheur","intent":"retrouver le port dev"})");
        if (prompt.contains("Question: quel est le port dev"))
            return ServeurOpenAIFactice::json("Le port dev est 5173.");
        if (prompt.contains("Question: explique la politique de retry"))
            return ServeurOpenAIFactice::json("Trois essais espacés, puis abandon.");
        return ServeurOpenAIFactice::json(R"({"titre":"Tests du module","resume":"Lance les tests."})");
    }

    bool attendreLigne(const QString &ligne, int ms = 30000)
    {
        return wxtest::attendre([&] { return historique().contains(ligne); }, ms);
    }

    QList<RequeteOpenAI> requetesOu(const QByteArray &morceau) const
    {
        QList<RequeteOpenAI> l;
        for (const auto &r : serveur.requetes())
            if (r.corps.contains(morceau))
                l << r;
        return l;
    }

    ServeurOpenAIFactice serveur;
};

} // namespace

TEST_F(OrchestrateurBoutEnBout, RequestsAreRoutedCarriedOutByTheCrewAndChained)
{
    ecrireEnv(true);
    installerAgents();
    demarrer();
    EXPECT_TRUE(ctl({"ouvrir_agent", "--cli", "claude"}).contains("Merlin"));
    const QString second = ctl({"ouvrir_agent", "--cli", "codex"});
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(journal + "/term.1.jsonl") && QFile::exists(journal + "/term.2.jsonl"); },
                                 30000))
        << second.toStdString();

    // 1. A chained request: its head is routed and answered on a card, its tail goes to Merlin.
    ctl({"commande", "explique la politique de retry puis Merlin, lance les tests"});
    ASSERT_TRUE(wxtest::attendre([&] { return octetsLus("term.1").contains("lance les tests"); }, 60000))
        << historique().join('\n').toStdString();
    EXPECT_FALSE(octetsLus("term.2").contains("lance les tests"));
    const auto routage = requetesOu("Operator request:");
    ASSERT_EQ(routage.size(), 1);
    const QString prompt = routage.first().json()["messages"].toArray().last()["content"].toString();
    EXPECT_TRUE(prompt.startsWith(Orchestrator::routingSystemPrompt() + "Operator request: \"explique la politique de retry\"\n"))
        << prompt.right(300).toStdString();
    ASSERT_TRUE(attendreLigne("• Temps suivant : « Merlin, lance les tests »")) << historique().join('\n').toStdString();
    QStringList h = historique();
    EXPECT_TRUE(h.contains("⟳ Routé vers l'agent Recherche (expliquer la politique de retry)")) << h.join('\n').toStdString();
    EXPECT_TRUE(h.contains("✓ Recherche livrée"));
    EXPECT_TRUE(h.filter("supprime la base").isEmpty());

    // 2. The verifier moves an issue on Linear, and a question about how is no comment.
    ctl({"commande", "Blitz, passe KTR-56 en cours"});
    ASSERT_TRUE(attendreLigne("✓ Linear KTR-56 → En cours")) << historique().join('\n').toStdString();
    const auto maj = requetesOu("issueUpdate");
    ASSERT_EQ(maj.size(), 1);
    EXPECT_EQ(maj.first().json()["query"].toString(),
              "mutation($id: String!, $input: IssueUpdateInput!) {\n  issueUpdate(id: $id, input: $input) { success }\n}");
    EXPECT_EQ(maj.first().json()["variables"].toObject(),
              QJsonObject({{"id", "id-56"}, {"input", QJsonObject{{"stateId", "s-doing"}}}}));
    ctl({"commande", "Blitz, comment ça marche ?"});
    ASSERT_TRUE(attendreLigne("• Demande : « Blitz, comment ça marche ? »")) << historique().join('\n').toStdString();

    // 3. A fact about the user reaches USER.md; with no memory database the scribe says so.
    ctl({"commande", "retiens que je préfère les commits en anglais"});
    ASSERT_TRUE(attendreLigne("✕ Fiche non mémorisée")) << historique().join('\n').toStdString();
    QFile user(maison + "/brelvo/USER.md");
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(user.readAll()).contains("- je préfère les commits en anglais"));
    EXPECT_FALSE(historique().contains("✓ Fiche mémorisée"));
    EXPECT_TRUE(requetesOu("commentCreate").isEmpty());

    // 4. A guarded tool the model names waits for a short yes: a search request leaves it held.
    ASSERT_TRUE(wxtest::attendre([&] { return !historique().filter("✓ MCP everything").isEmpty(); }, 60000))
        << historique().join('\n').toStdString();
    ctl({"commande", "dis bonjour avec echo"});
    ASSERT_TRUE(attendreLigne("✻ Feu vert demandé : everything.echo")) << historique().join('\n').toStdString();
    ctl({"commande", "cherche sur google"});
    ASSERT_TRUE(attendreLigne("• Demande : « cherche sur google »"));
    EXPECT_FALSE(historique().contains("✓ Feu vert donné : everything.echo"));
    ctl({"commande", "vas-y"});
    ASSERT_TRUE(attendreLigne("✓ everything.echo ✓")) << historique().join('\n').toStdString();
    EXPECT_EQ(historique().count("✓ Feu vert donné : everything.echo"), 1);
}

// No key and no tool: the rule-based router decides at once and no model is asked.
TEST_F(OrchestrateurBoutEnBout, WithoutAnyBrainTheRuleBasedRouterDecidesAtOnce)
{
    demarrer();
    ctl({"commande", "pourquoi le build casse-t-il"});
    ASSERT_TRUE(attendreLigne("• Aucun cerveau disponible — routage heuristique.")) << historique().join('\n').toStdString();
    EXPECT_TRUE(attendreLigne("⟳ Routé vers l'agent Recherche (recherche)"));
    EXPECT_TRUE(requetesOu("Operator request:").isEmpty());
}

// A note kept through the door reaches the researcher: its prompt, as the model receives it,
// carries the note inside the memory slot.
TEST_F(OrchestrateurBoutEnBout, TheResearcherReadsANoteKeptWithRetiens)
{
    ASSERT_TRUE(QDir(maison + "/.local/share/Wexmoor/memoire.db").removeRecursively());
    ecrireEnv(true);
    demarrer();
    EXPECT_EQ(ctl({"retiens", "le port dev est 5173"}), "Retenu.");
    ctl({"commande", "quel est le port dev"});
    ASSERT_TRUE(attendreLigne("✓ Recherche livrée")) << historique().join('\n').toStdString();
    const auto recherche = requetesOu("Question: quel est le port dev");
    ASSERT_EQ(recherche.size(), 1);
    const QString prompt = recherche.first().json()["messages"].toArray().last()["content"].toString();
    const qsizetype debut = prompt.indexOf("<MEMORY>"), fin = prompt.indexOf("</MEMORY>"),
                    note = prompt.indexOf("le port dev est 5173");
    EXPECT_TRUE(debut >= 0 && debut < note && note < fin) << prompt.toStdString();
    EXPECT_LT(fin, prompt.indexOf("Question: quel est le port dev"));
}
