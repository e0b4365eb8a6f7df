#include "brains/BrainFailure.h"
#include "LedgerDeTest.h"
#include "brains/BrainMeter.h"
#include "brains/ClaudeBridge.h"
#include "brains/OpenAICompatBrain.h"
#include "forge/ForgeProposeur.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using wxtest::ServeurOpenAIFactice;

namespace {

class OpenAICompatBrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-1")}, {QStringLiteral("GROQ_BASE_URL"), serveur.base() + u'/'}});
    }

    static BrainError erreurDe(const ResultatCerveau &r)
    {
        EXPECT_FALSE(r.has_value());
        return r ? BrainError{} : std::get<BrainError>(r.error());
    }

    wxtest::EnFrancais francais;
    LedgerDeTest ledger;
    ServeurOpenAIFactice serveur;
    OpenAICompatBrain groq{OpenAICompatBrain::groq()};
};

} // namespace

TEST_F(OpenAICompatBrainTest, APlainCompletionSendsTheBearerAndTheBodyAndKeepsTheAnswerAsItIs)
{
    serveur.toujours(ServeurOpenAIFactice::json(QStringLiteral("  OK\n"), std::pair{12, 3}));
    const auto r = QCoro::waitFor(groq.complete(QStringLiteral("Bonjour ?"), 10, BrainTask::routing));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("  OK\n"));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const auto &req = serveur.requetes().first();
    EXPECT_EQ(req.chemin, QByteArray("/openai/v1/chat/completions")); // one trailing slash dropped
    EXPECT_EQ(req.entetes.value("authorization"), QByteArray("Bearer gk-1"));
    EXPECT_EQ(req.entetes.value("content-type"), QByteArray("application/json"));
    const QJsonObject corps = req.json();
    EXPECT_EQ(corps.value("model").toString(), QStringLiteral("openai/gpt-oss-20b"));
    EXPECT_EQ(corps.value("reasoning_effort").toString(), QStringLiteral("low"));
    EXPECT_EQ(corps.value("max_tokens").toInt(), 4000);
    EXPECT_EQ(corps.value("temperature").toDouble(), 0.2);
    EXPECT_EQ(corps.value("stream").toBool(true), false);
    EXPECT_FALSE(corps.contains("stream_options"));
    const QJsonArray messages = corps.value("messages").toArray();
    EXPECT_EQ(messages.at(0).toObject().value("content").toString(), ClaudeBridge::systemPrompt(BrainTask::routing, std::nullopt));
    EXPECT_EQ(messages.at(1).toObject().value("content").toString(), QStringLiteral("Bonjour ?"));
    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].brain, QStringLiteral("groq"));
    EXPECT_EQ(lignes[0].task, QStringLiteral("routing"));
    EXPECT_EQ(lignes[0].inputTokens, 12);
    EXPECT_EQ(lignes[0].outputTokens, 3);
    EXPECT_FALSE(lignes[0].estimated);
    EXPECT_EQ(lignes[0].warm, false);
}

TEST_F(OpenAICompatBrainTest, AStreamGrowsTheTextAndRecordsTheReportedUsage)
{
    serveur.toujours(ServeurOpenAIFactice::flux({QStringLiteral("Bon"), QStringLiteral("jour"), QString()}, std::pair{1200, 40}));
    QStringList vus;
    const auto r = QCoro::waitFor(groq.completeStreaming(QStringLiteral("p"), 10, BrainTask::summary, [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("Bonjour"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("Bon"), QStringLiteral("Bonjour")}));
    const QJsonObject corps = serveur.requetes().first().json();
    EXPECT_TRUE(corps.value("stream").toBool());
    EXPECT_TRUE(corps.value("stream_options").toObject().value("include_usage").toBool());
    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].inputTokens, 1200);
    EXPECT_EQ(lignes[0].outputTokens, 40);
}

TEST_F(OpenAICompatBrainTest, AStreamCutAnywhereReadsTheSameWithCRLFAndStrayLines)
{
    auto r = ServeurOpenAIFactice::flux({QStringLiteral("Été "), QStringLiteral("café 👍")});
    r.morceaux.prepend("data: pas du json\n\n: commentaire\n\n");
    QByteArray tout = r.morceaux.join();
    tout.replace("\n", "\r\n");
    r.morceaux = {tout};
    serveur.toujours(ServeurOpenAIFactice::recouper(r, 7));
    QStringList vus;
    const auto texte = QCoro::waitFor(groq.completeStreaming(QStringLiteral("p"), 10, BrainTask::summary, [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(texte.has_value());
    EXPECT_EQ(*texte, QStringLiteral("Été café 👍"));
    EXPECT_EQ(vus.size(), 2);
    // No usage reported: estimated from the lengths.
    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].estimated);
    EXPECT_FALSE(lignes[0].warm.has_value());
}

TEST_F(OpenAICompatBrainTest, FailuresKeepTheirKindAndReadAsTheCascadeExpects)
{
    const QByteArray long500(500, 'x');
    struct Cas {
        const char *nom;
        wxtest::ReponseScriptee reponse;
        bool flux;
        QString detail; // empty: only the label is checked
        QString label;
        bool transient;
    };
    const Cas cas[] = {
        {"429 plain", ServeurOpenAIFactice::statut(429, long500), false, QStringLiteral("HTTP 429 : ") + QString(200, u'x'),
         QStringLiteral("HTTP 429 (débit)"), true},
        {"429 streamed", ServeurOpenAIFactice::statut(429, "{\"retry_after\": 30}"), true, QStringLiteral("HTTP 429"),
         QStringLiteral("HTTP 429 (débit)"), true},
        {"401", ServeurOpenAIFactice::statut(401, "{}"), false, QStringLiteral("HTTP 401 : {}"),
         QStringLiteral("clé refusée (HTTP 401/403)"), false},
        {"503", ServeurOpenAIFactice::statut(503, "busy"), false, QStringLiteral("HTTP 503 : busy"),
         QStringLiteral("serveur (HTTP 5xx)"), true},
        {"silence", ServeurOpenAIFactice::silence(), false, {}, QStringLiteral("timeout réseau"), true},
        {"silence streamed", ServeurOpenAIFactice::silence(), true, {}, QStringLiteral("timeout réseau"), true},
        {"cut stream", ServeurOpenAIFactice::flux({QStringLiteral("Bon")}, std::nullopt, false), true, {}, QStringLiteral("réseau"), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.toujours(c.reponse);
        const auto r = c.flux ? QCoro::waitFor(groq.completeStreaming(QStringLiteral("p"), 0.4, BrainTask::routing, {}))
                              : QCoro::waitFor(groq.complete(QStringLiteral("p"), 0.4, BrainTask::routing));
        const BrainError e = erreurDe(r);
        EXPECT_EQ(e.cas, BrainError::Cas::launchFailed);
        EXPECT_EQ(e.nom, QStringLiteral("groq"));
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(e.detail, c.detail);
        }
        const BrainFailure f = BrainFailure::classify(r.error());
        EXPECT_EQ(f.label, c.label);
        EXPECT_EQ(f.transient, c.transient);
    }
    EXPECT_TRUE(ledger.lignes().isEmpty()); // nothing recorded for a failure
}

TEST_F(OpenAICompatBrainTest, EmptyAnswersAndMissingKeysAreErrorsOfTheirOwn)
{
    serveur.toujours(ServeurOpenAIFactice::json(QStringLiteral("\n  ")));
    EXPECT_EQ(erreurDe(QCoro::waitFor(groq.complete(QStringLiteral("p"), 5, BrainTask::routing))).cas, BrainError::Cas::emptyOutput);
    serveur.toujours(ServeurOpenAIFactice::statut(200, "pas du json"));
    EXPECT_EQ(erreurDe(QCoro::waitFor(groq.complete(QStringLiteral("p"), 5, BrainTask::routing))).cas, BrainError::Cas::emptyOutput);
    wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("   ")}});
    EXPECT_FALSE(groq.isAvailable());
    EXPECT_EQ(erreurDe(QCoro::waitFor(groq.complete(QStringLiteral("p"), 5, BrainTask::routing))).cas, BrainError::Cas::notFound);
}

TEST_F(OpenAICompatBrainTest, AKeyGoesOnlyToHttpsOrToThisMachine)
{
    const std::pair<const char *, bool> cas[] = {
        {"https://api.exemple.test/v1", true},   {"http://127.0.0.1:9/v1", true},    {"http://localhost:9/v1", true},
        {"http://[::1]:9/v1", true},             {"http://api.exemple.test/v1", false}, {"http://10.0.0.1/v1", false},
        {"ftp://127.0.0.1/v1", false},           {"pas une adresse", false},
    };
    for (const auto &[base, accepte] : cas) {
        SCOPED_TRACE(base);
        wxtest::poserEnv({{QStringLiteral("GROQ_API_KEY"), QStringLiteral("gk-1")}, {QStringLiteral("GROQ_BASE_URL"), QString::fromUtf8(base)}});
        const auto requete = groq.makeRequest(BrainTask::routing, 5);
        EXPECT_EQ(requete.has_value(), accepte);
        if (!requete) {
            EXPECT_EQ(requete.error().cas, BrainError::Cas::launchFailed);
        }
    }
}

TEST_F(OpenAICompatBrainTest, AKeyEchoedByTheServerNeverReachesTheError)
{
    serveur.toujours(ServeurOpenAIFactice::statut(401, "{\"error\":\"bad key gk-1\"}"));
    const BrainError e = erreurDe(QCoro::waitFor(groq.complete(QStringLiteral("p"), 5, BrainTask::routing)));
    EXPECT_FALSE(e.description().contains(QStringLiteral("gk-1")));
    EXPECT_TRUE(e.detail.startsWith(QStringLiteral("HTTP 401 : ")));
}

TEST(OpenAICompatBrainPresets, ModelsEffortsAndForgeFollowTheKeyFile)
{
    wxtest::poserEnv({{QStringLiteral("CEREBRAS_MODEL_SUMMARY"), QStringLiteral("petit")},
                      {QStringLiteral("CEREBRAS_API_KEY"), QStringLiteral("ck")},
                      {QStringLiteral("CEREBRAS_BASE_URL"), QStringLiteral("https://c.test/v1")}});
    const OpenAICompatBrain cerebras(OpenAICompatBrain::cerebras());
    const OpenAICompatBrain openrouter(OpenAICompatBrain::openrouter());
    EXPECT_EQ(cerebras.model(BrainTask::extraction), QStringLiteral("petit"));
    EXPECT_EQ(cerebras.model(BrainTask::drafting), QStringLiteral("gpt-oss-120b"));
    EXPECT_EQ(cerebras.body(QStringLiteral("p"), BrainTask::routing, false, {}).value("reasoning_effort").toString(), QStringLiteral("low"));
    EXPECT_EQ(cerebras.body(QStringLiteral("p"), BrainTask::drafting, false, {}).value("reasoning_effort").toString(), QStringLiteral("high"));
    EXPECT_EQ(cerebras.body(QStringLiteral("p"), BrainTask::drafting, false, {}).value("temperature").toDouble(), 0.4);
    EXPECT_EQ(openrouter.model(BrainTask::drafting), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(openrouter.model(BrainTask::routing), QStringLiteral("anthropic/claude-haiku-4.5"));
    EXPECT_FALSE(openrouter.body(QStringLiteral("p"), BrainTask::drafting, false, {}).contains("reasoning_effort"));
    EXPECT_TRUE(openrouter.body(QStringLiteral("p"), BrainTask::drafting, false, QStringLiteral("German"))
                    .value("messages").toArray().at(0).toObject().value("content").toString().endsWith(QStringLiteral("in German.")));

    wxtest::poserEnv({{QStringLiteral("CEREBRAS_EFFORT"), QStringLiteral(" medium ")}, {QStringLiteral("CEREBRAS_API_KEY"), QStringLiteral("ck")}});
    EXPECT_EQ(cerebras.body(QStringLiteral("p"), BrainTask::drafting, false, {}).value("reasoning_effort").toString(), QStringLiteral("medium"));
    const auto proposeur = cerebras.forgeProposeur(QStringLiteral("Fais un CSV."));
    ASSERT_TRUE(proposeur);
    const auto *p = dynamic_cast<const ForgeOpenAIProposeur *>(proposeur.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->apiKey, QStringLiteral("ck"));
    EXPECT_EQ(p->model, QStringLiteral("gpt-oss-120b"));
    EXPECT_EQ(p->envoyes, 0);
    EXPECT_TRUE(p->messages.at(0).toObject().value("content").toString().contains(QStringLiteral("Mission : Fais un CSV.\nQuand")));
    EXPECT_FALSE(OpenAICompatBrain(OpenAICompatBrain::groq()).forgeProposeur(QStringLiteral("x")));
    EXPECT_FALSE(QCoro::waitFor(cerebras.fetchUsage()).has_value()); // no usage path, no request
}

TEST(OpenAICompatBrainPresets, OpenRouterReadsItsCreditBalance)
{
    ServeurOpenAIFactice serveur;
    wxtest::poserEnv({{QStringLiteral("OPENROUTER_API_KEY"), QStringLiteral("ok")}, {QStringLiteral("OPENROUTER_BASE_URL"), serveur.base()}});
    const OpenAICompatBrain openrouter(OpenAICompatBrain::openrouter());
    serveur.toujours(ServeurOpenAIFactice::statut(200, "{\"data\":{\"total_credits\":10,\"total_usage\":9.5}}"));
    const auto quota = QCoro::waitFor(openrouter.fetchUsage());
    ASSERT_TRUE(quota);
    EXPECT_EQ(quota->soldeUSD, 0.5);
    EXPECT_EQ(serveur.requetes().first().chemin, QByteArray("/openai/v1/credits"));
    EXPECT_EQ(serveur.requetes().first().entetes.value("x-title"), QByteArray("Harlune"));
    serveur.toujours(ServeurOpenAIFactice::statut(401, "{}"));
    EXPECT_FALSE(QCoro::waitFor(openrouter.fetchUsage()).has_value());
}
