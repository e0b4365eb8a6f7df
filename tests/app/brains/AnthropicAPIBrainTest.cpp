#include "brains/AnthropicAPIBrain.h"
#include "brains/BrainFailure.h"
#include "LedgerDeTest.h"
#include "brains/BrainMeter.h"
#include "brains/ClaudeBridge.h"
#include "brains/OpenAICompatBrain.h"
#include "brains/RateLimiter.h"

#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ReponsesMessages.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using wxtest::ServeurOpenAIFactice;
namespace Messages = wxtest::Messages;

namespace {

// The included brain against the Messages stand-in, with its own ledger file.
class AnthropicAPIBrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        avecCle(QStringLiteral("sk-ant-test-9876"));
    }

    void avecCle(const QString &cle, std::optional<QString> base = std::nullopt)
    {
        QMap<QString, QString> env{{QStringLiteral("HARLUNE_LLM_BASE"), base.value_or(serveur.racine())}};
        if (!cle.isEmpty())
            env.insert(QStringLiteral("ANTHROPIC_API_KEY"), cle);
        wxtest::poserEnv(env);
    }

    static BrainError erreurDe(const ResultatCerveau &r)
    {
        EXPECT_FALSE(r.has_value());
        return r ? BrainError{} : std::get<BrainError>(r.error());
    }

    wxtest::EnFrancais francais;
    LedgerDeTest ledger;
    ServeurOpenAIFactice serveur;
    AnthropicAPIBrain brain{QStringLiteral("harlune"), QStringLiteral("IA incluse")};
};

} // namespace

TEST_F(AnthropicAPIBrainTest, BothCallsSendTheKeyAndTheTaskBodyAndRecordMeasuredLines)
{
    serveur.ajouter(Messages::texte(QStringLiteral("Brouillon prêt."), Messages::Usage{40, 7, 3, 12}));
    serveur.ajouter(Messages::flux({QStringLiteral("Sal"), QStringLiteral("ut")}, Messages::Usage{25, 9}));

    const auto r = QCoro::waitFor(brain.complete(QStringLiteral("Écris-moi"), 10, BrainTask::drafting, QStringLiteral("Italian")));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("Brouillon prêt."));
    QStringList vus;
    const auto f = QCoro::waitFor(brain.completeStreaming(QStringLiteral("Route"), 10, BrainTask::routing,
                                                          [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(*f, QStringLiteral("Salut"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("Sal"), QStringLiteral("Salut")}));

    ASSERT_EQ(serveur.requetes().size(), 2);
    for (const auto &req : serveur.requetes()) {
        EXPECT_EQ(req.chemin, QByteArray("/v1/messages"));
        EXPECT_EQ(req.entetes.value("x-api-key"), QByteArray("sk-ant-test-9876"));
        EXPECT_EQ(req.entetes.value("anthropic-version"), QByteArray("2023-06-01"));
        EXPECT_EQ(req.entetes.value("content-type"), QByteArray("application/json"));
    }
    const QJsonObject redaction = serveur.requetes()[0].json();
    EXPECT_EQ(redaction.value("model").toString(), QStringLiteral("claude-sonnet-5"));
    EXPECT_EQ(redaction.value("max_tokens").toInt(), 4096);
    EXPECT_EQ(redaction.value("thinking").toObject(), (QJsonObject{{"type", "disabled"}}));
    EXPECT_EQ(redaction.value("stream").toBool(true), false);
    const QJsonObject systeme = redaction.value("system").toArray().at(0).toObject();
    EXPECT_EQ(systeme.value("text").toString(), ClaudeBridge::systemPrompt(BrainTask::drafting, QStringLiteral("Italian")));
    EXPECT_EQ(systeme.value("cache_control").toObject(), (QJsonObject{{"type", "ephemeral"}}));
    EXPECT_EQ(redaction.value("messages").toArray(),
              (QJsonArray{QJsonObject{{"role", "user"}, {"content", QStringLiteral("Écris-moi")}}}));
    const QJsonObject routage = serveur.requetes()[1].json();
    EXPECT_EQ(routage.value("model").toString(), QStringLiteral("claude-haiku-4-5"));
    EXPECT_EQ(routage.value("max_tokens").toInt(), 1024);
    EXPECT_FALSE(routage.contains("thinking"));
    EXPECT_EQ(routage.value("stream").toBool(), true);

    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].brain, QStringLiteral("harlune"));
    EXPECT_EQ(lignes[0].task, QStringLiteral("drafting"));
    EXPECT_EQ(std::tuple(lignes[0].inputTokens, lignes[0].cacheCreation, lignes[0].cacheRead, lignes[0].outputTokens),
              std::tuple(40, 3, 12, 7));
    EXPECT_EQ(lignes[0].warm, std::optional(false));
    EXPECT_FALSE(lignes[0].estimated);
    EXPECT_FALSE(lignes[0].costUSD.has_value());
    // The stream's counts: input from message_start, output from message_delta.
    EXPECT_EQ(std::tuple(lignes[1].inputTokens, lignes[1].cacheCreation, lignes[1].outputTokens), std::tuple(25, 0, 9));
    EXPECT_EQ(lignes[1].warm, std::optional(false));
}

TEST_F(AnthropicAPIBrainTest, TheKeyFileDecidesTheEndpointTheKeyAndAvailability)
{
    struct Cas {
        const char *nom;
        QMap<QString, QString> env;
        QString base;
        bool cle;
    };
    const QString https = QString::fromLatin1(AnthropicAPIBrain::baseAPIParDefaut);
    const QString relais = QString::fromLatin1(AnthropicAPIBrain::baseRelaisParDefaut);
    const QList<Cas> cas{
        {"key only: the vendor", {{"ANTHROPIC_API_KEY", "sk-1"}}, https, true},
        {"blank key: the relay, no key", {{"ANTHROPIC_API_KEY", "\t  "}}, relais, false},
        {"nothing: the relay", {}, relais, false},
        {"base without key", {{"HARLUNE_LLM_BASE", "https://llm.example.net/x/"}}, "https://llm.example.net/x", false},
        {"base and key", {{"HARLUNE_LLM_BASE", " https://llm.example.net "}, {"ANTHROPIC_API_KEY", "sk-2"}}, "https://llm.example.net", true},
    };
    for (const Cas &c : cas) {
        wxtest::poserEnv(c.env);
        EXPECT_EQ(brain.baseURL(), c.base) << c.nom;
        EXPECT_EQ(brain.directKey().has_value(), c.cle) << c.nom;
        // Without a key the brain is offered under the test harness all the same.
        EXPECT_TRUE(brain.isAvailable()) << c.nom;
        const auto requete = brain.makeRequest(30);
        ASSERT_TRUE(requete.has_value()) << c.nom;
        EXPECT_EQ(requete->url().toString(), c.base + QStringLiteral("/v1/messages")) << c.nom;
        EXPECT_EQ(requete->hasRawHeader("x-api-key"), c.cle) << c.nom;
    }
}

TEST_F(AnthropicAPIBrainTest, AKeyNeverLeavesInClearForAnotherHost)
{
    avecCle(QStringLiteral("sk-ant-x"), QStringLiteral("http://llm.example.net"));
    const auto r = QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::routing));
    EXPECT_EQ(erreurDe(r).detail, QStringLiteral("adresse refusée : la clé ne part qu'en https ou vers cette machine"));
    // Without a key there is nothing to protect: the relay may be any address.
    avecCle(QString(), QStringLiteral("http://llm.example.net"));
    EXPECT_TRUE(brain.makeRequest(5).has_value());
    avecCle(QString(), QStringLiteral("pas une adresse"));
    EXPECT_EQ(erreurDe(QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::routing))).detail, QStringLiteral("URL invalide"));
}

// A test that forgot its stand-in must not reach a real service: under the harness every
// brain refuses an address off this machine before connecting, whatever the stream mode.
TEST_F(AnthropicAPIBrainTest, UnderTestsNoCallLeavesThisMachine)
{
    const OpenAICompatBrain groq(OpenAICompatBrain::groq());
    const QString refus = QStringLiteral("adresse refusée sous test : seule cette machine répond");
    const std::pair<const char *, QMap<QString, QString>> cas[] = {
        {"the relay", {}},
        {"the vendor, with a key", {{"ANTHROPIC_API_KEY", "sk-ant-1"}}},
        {"a base in clear without a key", {{"HARLUNE_LLM_BASE", "http://10.0.0.1:8080"}}},
        {"groq's own host", {{"GROQ_API_KEY", "gk-1"}}},
    };
    for (const auto &[nom, env] : cas) {
        SCOPED_TRACE(nom);
        wxtest::poserEnv(env);
        const Brain &b = env.contains(QStringLiteral("GROQ_API_KEY")) ? static_cast<const Brain &>(groq) : brain;
        EXPECT_EQ(erreurDe(QCoro::waitFor(b.complete(QStringLiteral("p"), 5, BrainTask::routing))).detail, refus);
        EXPECT_EQ(erreurDe(QCoro::waitFor(b.completeStreaming(QStringLiteral("p"), 5, BrainTask::routing, {}))).detail, refus);
    }
    EXPECT_TRUE(serveur.requetes().isEmpty());
    EXPECT_TRUE(ledger.lignes().isEmpty());
}

TEST_F(AnthropicAPIBrainTest, AnswersAreReadFromTextBlocksOnly)
{
    serveur.ajouter(Messages::json(QJsonArray{QJsonObject{{"type", "tool_use"}, {"id", "t1"}}, Messages::blocTexte(QStringLiteral("  Un")),
                                              QJsonObject{{"type", "text"}, {"text", 3}}, Messages::blocTexte(QStringLiteral("Deux\n"))},
                                   QJsonObject{{"input_tokens", 5}}));
    serveur.ajouter(Messages::json(QJsonArray{Messages::blocTexte(QStringLiteral(" \n\t"))}));
    serveur.ajouter(ServeurOpenAIFactice::statut(200, "pas du JSON"));

    const auto r = QCoro::waitFor(brain.complete(QStringLiteral("Bonjour"), 5, BrainTask::summary));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("  UnDeux\n"));
    // Only "input_tokens": an estimate from the lengths (7 characters → 2, 9 → 3).
    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes[0].estimated);
    EXPECT_EQ(std::tuple(lignes[0].inputTokens, lignes[0].outputTokens), std::tuple(2, 3));
    EXPECT_FALSE(lignes[0].warm.has_value());

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(erreurDe(QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::summary))),
                  BrainError::emptyOutput(QStringLiteral("harlune")));
    EXPECT_EQ(ledger.lignes().size(), 1);
}

TEST_F(AnthropicAPIBrainTest, HTTPErrorsCarryTheStatusAndTheStartOfTheBody)
{
    const QByteArray limite = Messages::corpsErreur(QStringLiteral("rate_limit_error"), QStringLiteral("Number of requests exceeded"));
    serveur.ajouter(ServeurOpenAIFactice::statut(429, limite, {{"retry-after", "30"}}));
    serveur.ajouter(ServeurOpenAIFactice::statut(400, QByteArray(500, 'x')));
    serveur.ajouter(ServeurOpenAIFactice::statut(529, Messages::corpsErreur(QStringLiteral("overloaded_error"), QStringLiteral("Overloaded"))));

    BrainError e = erreurDe(QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::routing)));
    EXPECT_EQ(e.detail, QStringLiteral("HTTP 429 : ") + QString::fromUtf8(limite));
    EXPECT_EQ(BrainFailure::classify(e).label, QStringLiteral("HTTP 429 (débit)"));
    RateLimiter limiteur;
    EXPECT_TRUE(limiteur.signaler(QStringLiteral("harlune"), e, QDateTime::currentDateTimeUtc()));

    e = erreurDe(QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::routing)));
    EXPECT_EQ(e.detail, QStringLiteral("HTTP 400 : ") + QString(200, u'x'));

    // A streamed error status is not read: nothing follows " : ".
    e = erreurDe(QCoro::waitFor(brain.completeStreaming(QStringLiteral("p"), 5, BrainTask::routing, {})));
    EXPECT_EQ(e.detail, QStringLiteral("HTTP 529 : "));
    EXPECT_EQ(BrainFailure::classify(e), (BrainFailure{QStringLiteral("serveur (HTTP 5xx)"), true}));
    EXPECT_TRUE(ledger.lignes().isEmpty());
}

TEST_F(AnthropicAPIBrainTest, AStreamIsAnAnswerOnlyOnceMessageStopArrived)
{
    // Mid-stream overload: the service's failure with its type, which pauses the brain.
    auto surcharge = Messages::flux({QStringLiteral("Bon")}, Messages::Usage{3, 1}, false);
    surcharge.morceaux << Messages::ligneErreur(QStringLiteral("overloaded_error"), QStringLiteral("Overloaded"));
    serveur.ajouter(surcharge);
    // Cut before message_stop: a passing network failure.
    serveur.ajouter(Messages::flux({QStringLiteral("Bon"), QStringLiteral("jour")}, Messages::Usage{3, 1}, false));
    // A data line that is not JSON is skipped; the rest is read.
    auto bruit = Messages::flux({QStringLiteral("A"), QStringLiteral("B")});
    bruit.morceaux.insert(3, "data: {pas du json\n\n");
    serveur.ajouter(ServeurOpenAIFactice::recouper(bruit, 7));

    QStringList vus;
    auto suivre = [&](const QString &t) { vus << t; };
    BrainError e = erreurDe(QCoro::waitFor(brain.completeStreaming(QStringLiteral("p"), 5, BrainTask::routing, suivre)));
    EXPECT_EQ(e.detail, QStringLiteral("overloaded_error : Overloaded"));
    RateLimiter limiteur;
    EXPECT_TRUE(limiteur.signaler(QStringLiteral("harlune"), e, QDateTime::currentDateTimeUtc()));

    e = erreurDe(QCoro::waitFor(brain.completeStreaming(QStringLiteral("p"), 5, BrainTask::routing, suivre)));
    EXPECT_EQ(e.detail, QStringLiteral("flux coupé avant la fin (connexion interrompue)"));
    EXPECT_EQ(BrainFailure::classify(e), (BrainFailure{QStringLiteral("réseau"), true}));
    EXPECT_TRUE(ledger.lignes().isEmpty());

    vus.clear();
    const auto r = QCoro::waitFor(brain.completeStreaming(QStringLiteral("p"), 5, BrainTask::routing, suivre));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("AB"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("A"), QStringLiteral("AB")}));
    EXPECT_EQ(ledger.lignes().size(), 1);
}

TEST_F(AnthropicAPIBrainTest, SilenceEndsAsANetworkTimeOut)
{
    serveur.toujours(ServeurOpenAIFactice::silence());
    for (bool flux : {false, true}) {
        const auto r = flux ? QCoro::waitFor(brain.completeStreaming(QStringLiteral("p"), 0.3, BrainTask::routing, {}))
                            : QCoro::waitFor(brain.complete(QStringLiteral("p"), 0.3, BrainTask::routing));
        EXPECT_EQ(BrainFailure::classify(erreurDe(r)).label, QStringLiteral("timeout réseau")) << flux;
    }
}

TEST_F(AnthropicAPIBrainTest, AKeyEchoedByTheServiceIsNotShown)
{
    serveur.toujours(ServeurOpenAIFactice::statut(401, "{\"error\":\"invalid x-api-key sk-ant-test-9876\"}"));
    const BrainError e = erreurDe(QCoro::waitFor(brain.complete(QStringLiteral("p"), 5, BrainTask::routing)));
    EXPECT_FALSE(e.description().contains(QStringLiteral("sk-ant-test-9876")));
    EXPECT_TRUE(e.detail.contains(QStringLiteral("•••")));
}
