// The one-request key checks: every reading of a vendor's reply, then the requests themselves
// against a stand-in on 127.0.0.1 (method, path, headers, body), and what happens when the
// answer is missing, too large or the address would carry the key in clear.
#include "integrations/ConnectionValidator.h"
#include "integrations/Integrations.h"

#include "support/EnFrancais.h"
#include "support/PortFerme.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using namespace ConnectionValidator;
using wxtest::ServeurOpenAIFactice;

enum class Issue { valid, refused, failed };

Issue issue(const ParsedValidation &v)
{
    if (std::holds_alternative<Valid>(v.result))
        return Issue::valid;
    return std::holds_alternative<Refused>(v.result) ? Issue::refused : Issue::failed;
}

struct CasLecture {
    const char *nom;
    ParsedValidation (*lire)(const QByteArray &, int);
    int statut;
    QByteArray corps;
    Issue attendue;
    QString message;
    QMap<QString, QString> updates = {};
};

void PrintTo(const CasLecture &c, std::ostream *os)
{
    *os << c.nom;
}

class LectureVerdict : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureVerdict, GivesTheVendorsVerdict)
{
    wxtest::EnFrancais fr;
    const CasLecture &c = GetParam();
    const ParsedValidation v = c.lire(c.corps, c.statut);
    EXPECT_EQ(issue(v), c.attendue) << v.message().toStdString();
    EXPECT_EQ(v.message(), c.message);
    EXPECT_EQ(v.updates, c.updates);
}

const QString refusLinear = QStringLiteral("Clé refusée par Linear");
const QString inattendueLinear = QStringLiteral("Réponse inattendue de Linear");

INSTANTIATE_TEST_SUITE_P(
    Vendeurs, LectureVerdict,
    ::testing::Values(
        CasLecture{"linear_nom", parseLinear, 200, R"({"data":{"viewer":{"name":"Ada"}}})", Issue::valid, "connecté — Ada"},
        CasLecture{"linear_401_corps_quelconque", parseLinear, 401, R"({"data":{"viewer":{"name":"Ada"}}})", Issue::refused, refusLinear},
        CasLecture{"linear_400", parseLinear, 400, "pas du json", Issue::refused, refusLinear},
        CasLecture{"linear_erreurs_vides", parseLinear, 200, R"({"errors":[]})", Issue::refused, refusLinear},
        CasLecture{"linear_objet_vide", parseLinear, 200, "{}", Issue::failed, inattendueLinear},
        CasLecture{"linear_pas_objet", parseLinear, 200, "[1]", Issue::failed, inattendueLinear},
        // A throttled or broken service says nothing of the key.
        CasLecture{"linear_429", parseLinear, 429, R"({"errors":[{"message":"ratelimited"}]})", Issue::failed, inattendueLinear},
        CasLecture{"linear_503", parseLinear, 503, R"({"errors":[{"message":"down"}]})", Issue::failed, inattendueLinear},

        CasLecture{"notion_nom", parseNotion, 200, R"({"name":"Intégration"})", Issue::valid, "connecté — Intégration"},
        CasLecture{"notion_espace", parseNotion, 200, R"({"bot":{"workspace_name":"Atelier"}})", Issue::valid, "connecté — Atelier"},
        CasLecture{"notion_nu", parseNotion, 200, R"({"object":"user"})", Issue::valid, "connecté"},
        CasLecture{"notion_403", parseNotion, 403, "x", Issue::refused, "Clé refusée par Notion"},
        CasLecture{"notion_404_objet", parseNotion, 404, R"({"object":"error"})", Issue::refused, "Clé refusée par Notion"},
        CasLecture{"notion_500_pas_json", parseNotion, 500, "<html>", Issue::failed, "Réponse inattendue de Notion"},
        CasLecture{"notion_500_objet", parseNotion, 500, R"({"object":"error"})", Issue::failed, "Réponse inattendue de Notion"},
        CasLecture{"notion_429_objet", parseNotion, 429, R"({"object":"error"})", Issue::failed, "Réponse inattendue de Notion"},

        CasLecture{"slack_equipe", parseSlack, 200, R"({"ok":true,"team":"Kestrel","team_id":"T1"})", Issue::valid,
                   "workspace Kestrel", {{"SLACK_TEAM_ID", "T1"}}},
        CasLecture{"slack_sans_equipe", parseSlack, 200, R"({"ok":true})", Issue::valid, "workspace workspace"},
        CasLecture{"slack_id_vide", parseSlack, 200, R"({"ok":true,"team":"K","team_id":""})", Issue::valid, "workspace K"},
        CasLecture{"slack_ok_faux", parseSlack, 200, R"({"ok":false,"error":"invalid_auth"})", Issue::refused, "Clé refusée par Slack"},
        CasLecture{"slack_pas_json", parseSlack, 200, "ok", Issue::failed, "Réponse inattendue de Slack"},
        CasLecture{"slack_429", parseSlack, 429, R"({"ok":false,"error":"ratelimited"})", Issue::failed, "Réponse inattendue de Slack"},

        CasLecture{"openrouter_solde", parseOpenRouter, 200, R"({"data":{"total_credits":20,"total_usage":7.5}})", Issue::valid,
                   "connecté — 12,50 $ restants"},
        CasLecture{"openrouter_moins_un", parseOpenRouter, 200, R"({"data":{"total_credits":0.45}})", Issue::valid,
                   "connecté — 0,450 $ restants"},
        CasLecture{"openrouter_un", parseOpenRouter, 200, R"({"data":{"total_credits":1}})", Issue::valid, "connecté — 1,00 $ restants"},
        CasLecture{"openrouter_negatif", parseOpenRouter, 200, R"({"data":{"total_credits":1,"total_usage":1.25}})", Issue::valid,
                   "connecté — -0,250 $ restants"},
        CasLecture{"openrouter_illisible", parseOpenRouter, 200, R"({"data":{}})", Issue::failed, "Réponse inattendue d'OpenRouter"},
        CasLecture{"openrouter_401", parseOpenRouter, 401, "", Issue::refused, "Clé refusée par OpenRouter"},
        CasLecture{"openrouter_0", parseOpenRouter, 0, "", Issue::failed, "Réponse inattendue d'OpenRouter"},

        CasLecture{"cerebras_modeles", parseCerebras, 200, R"({"data":[{"id":"a"},{"id":"b"}]})", Issue::valid, "connecté — 2 modèles"},
        CasLecture{"cerebras_liste_vide", parseCerebras, 200, R"({"data":[]})", Issue::valid, "connecté — 0 modèles"},
        CasLecture{"cerebras_sans_data", parseCerebras, 200, R"({"object":"list"})", Issue::refused, "Clé refusée par Cerebras"},
        CasLecture{"cerebras_403", parseCerebras, 403, "", Issue::refused, "Clé refusée par Cerebras"},
        CasLecture{"cerebras_pas_objet", parseCerebras, 200, "null", Issue::failed, "Réponse inattendue de Cerebras"},
        CasLecture{"cerebras_502_objet", parseCerebras, 502, R"({"data":[]})", Issue::failed, "Réponse inattendue de Cerebras"},

        CasLecture{"bedrock_200", parseBedrock, 200, "", Issue::valid, "connecté — gpt-oss-120b"},
        CasLecture{"bedrock_404", parseBedrock, 404, "", Issue::refused,
                   "Modèle injoignable — vérifiez la région (BEDROCK_BASE_URL) et l'accès gpt-oss dans la console"},
        CasLecture{"bedrock_403", parseBedrock, 403, "", Issue::refused, "Clé refusée par Bedrock"},
        CasLecture{"bedrock_429", parseBedrock, 429, "", Issue::failed, "Réponse inattendue de Bedrock (HTTP 429)"},
        CasLecture{"bedrock_0", parseBedrock, 0, "", Issue::failed, "Réponse inattendue de Bedrock (HTTP 0)"},

        CasLecture{"anthropic_200", parseAnthropic, 200, "", Issue::valid, "connecté — API directe (Haiku/Sonnet)"},
        CasLecture{"anthropic_400", parseAnthropic, 400, "", Issue::refused, "Clé sans accès au modèle — vérifiez la console Anthropic"},
        CasLecture{"anthropic_401", parseAnthropic, 401, "", Issue::refused, "Clé refusée par Anthropic"},
        CasLecture{"anthropic_529", parseAnthropic, 529, "", Issue::failed, "Réponse inattendue d'Anthropic (HTTP 529)"}),
    [](const auto &info) { return std::string(info.param.nom); });

// ---- Requests against a stand-in.

struct CasEnvoi {
    const char *service;
    QMap<QString, QString> values; // "BASE" in a value stands for the stand-in's root
    QByteArray methode;
    QByteArray chemin;
    QMap<QByteArray, QByteArray> entetes; // checked among those received
    QJsonObject corps;                    // empty: no body
};

class EnvoiVerification : public ::testing::TestWithParam<CasEnvoi> {
protected:
    void SetUp() override
    {
        for (const char *v : {"WX_LINEAR_URL", "WX_NOTION_URL", "WX_SLACK_URL", "WX_ANTHROPIC_URL"})
            qputenv(v, serveur.racine().toUtf8());
    }
    void TearDown() override
    {
        for (const char *v : {"WX_LINEAR_URL", "WX_NOTION_URL", "WX_SLACK_URL", "WX_ANTHROPIC_URL"})
            qunsetenv(v);
    }
    ServeurOpenAIFactice serveur;
};

QJsonObject ping(const char *modele)
{
    return QJsonObject{{"model", modele},
                       {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "ping"}}}},
                       {"max_tokens", 1}};
}

TEST_P(EnvoiVerification, SendsOneRequestOfTheVendorsShape)
{
    const CasEnvoi &c = GetParam();
    QMap<QString, QString> values;
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
        values.insert(it.key(), QString(it.value()).replace(QStringLiteral("BASE"), serveur.racine()));
    serveur.toujours(ServeurOpenAIFactice::statut(200, "{}"));
    QCoro::waitFor(validate(QString::fromLatin1(c.service), values));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const auto &r = serveur.requetes().first();
    EXPECT_EQ(r.methode, c.methode);
    EXPECT_EQ(r.chemin, c.chemin);
    for (auto it = c.entetes.cbegin(); it != c.entetes.cend(); ++it)
        EXPECT_EQ(r.entetes.value(it.key()), it.value()) << it.key().constData();
    if (c.corps.isEmpty())
        EXPECT_TRUE(r.corps.isEmpty()) << r.corps.constData();
    else
        EXPECT_EQ(r.json(), c.corps);
}

INSTANTIATE_TEST_SUITE_P(
    Vendeurs, EnvoiVerification,
    ::testing::Values(
        CasEnvoi{"linear", {{"LINEAR_API_KEY", "lin_api_perso"}}, "POST", "/graphql",
                 {{"authorization", "lin_api_perso"}, {"content-type", "application/json"}},
                 QJsonObject{{"query", "{ viewer { name } }"}}},
        CasEnvoi{"linear", {{"LINEAR_API_KEY", "oauth-tok"}}, "POST", "/graphql", {{"authorization", "Bearer oauth-tok"}},
                 QJsonObject{{"query", "{ viewer { name } }"}}},
        CasEnvoi{"notion", {{"NOTION_TOKEN", "ntn_x"}}, "GET", "/v1/users/me",
                 {{"authorization", "Bearer ntn_x"}, {"notion-version", "2022-06-28"}}, {}},
        CasEnvoi{"slack", {{"SLACK_BOT_TOKEN", "xoxb-1"}}, "POST", "/api/auth.test", {{"authorization", "Bearer xoxb-1"}}, {}},
        CasEnvoi{"openrouter", {{"OPENROUTER_API_KEY", "sk-or-1"}, {"OPENROUTER_BASE_URL", "BASE/api/v1"}}, "GET",
                 "/api/v1/credits", {{"authorization", "Bearer sk-or-1"}, {"x-title", "Harlune"}}, {}},
        // The base is taken as written: a trailing "/" makes a double slash.
        CasEnvoi{"cerebras", {{"CEREBRAS_API_KEY", "csk-1"}, {"CEREBRAS_BASE_URL", "BASE/v1/"}}, "GET", "/v1//models",
                 {{"authorization", "Bearer csk-1"}}, {}},
        CasEnvoi{"bedrock", {{"BEDROCK_API_KEY", "ABSK1"}, {"BEDROCK_BASE_URL", "BASE/openai/v1"}}, "POST",
                 "/openai/v1/chat/completions", {{"authorization", "Bearer ABSK1"}}, ping("openai.gpt-oss-120b-1:0")},
        CasEnvoi{"anthropic", {{"ANTHROPIC_API_KEY", "sk-ant-1"}}, "POST", "/v1/messages",
                 {{"x-api-key", "sk-ant-1"}, {"anthropic-version", "2023-06-01"}}, ping("claude-haiku-4-5")}),
    [](const auto &info) { return std::string(info.param.service) + "_" + std::to_string(info.index); });

// Outcomes decided before or without a usable answer; none of them sends a key anywhere it
// should not go.
class IssueVerification : public EnvoiVerification {};

TEST_F(IssueVerification, NoKeyNoRequestAndUnknownServicesFail)
{
    wxtest::EnFrancais fr;
    struct Cas {
        const char *service;
        QMap<QString, QString> values;
        Issue attendue;
        QString message;
    };
    const QList<Cas> table{
        {"linear", {}, Issue::refused, "Clé absente"},
        {"linear", {{"LINEAR_API_KEY", ""}}, Issue::refused, "Clé absente"},
        {"notion", {}, Issue::refused, "Clé absente"},
        {"slack", {}, Issue::refused, "Clé absente"},
        {"openrouter", {}, Issue::refused, "Clé absente"},
        {"cerebras", {}, Issue::refused, "Clé absente"},
        {"bedrock", {}, Issue::refused, "Clé absente"},
        {"anthropic", {}, Issue::refused, "Clé absente"},
        {"github", {}, Issue::valid, "clé enregistrée"},
        {"GitHub", {{"GITHUB_TOKEN", "ghp_1"}}, Issue::failed, "Service inconnu"},
        {"realtime", {{"OPENAI_API_KEY", " \t "}}, Issue::refused, "Collez au moins une des deux clés."},
        {"realtime", {{"XAI_API_KEY", "xai-1"}}, Issue::valid, "clé enregistrée"},
        {"cerebras", {{"CEREBRAS_API_KEY", "k"}, {"CEREBRAS_BASE_URL", "pas une adresse"}}, Issue::failed, "URL invalide"},
        // A key goes in clear only to this machine.
        {"cerebras", {{"CEREBRAS_API_KEY", "k"}, {"CEREBRAS_BASE_URL", "http://example.com/v1"}}, Issue::failed,
         "Adresse refusée : une clé ne part qu'en https ou vers cette machine."},
    };
    for (const Cas &c : table) {
        const ParsedValidation v = QCoro::waitFor(validate(QString::fromLatin1(c.service), c.values));
        EXPECT_EQ(issue(v), c.attendue) << c.service;
        EXPECT_EQ(v.message(), c.message) << c.service;
    }
    EXPECT_TRUE(serveur.requetes().isEmpty());
}

TEST_F(IssueVerification, ANetworkFailureAndAnOversizedAnswerAreFailures)
{
    wxtest::EnFrancais fr;
    const quint16 port = wxtest::portFerme();
    const ParsedValidation sansReseau = QCoro::waitFor(validate(
        QStringLiteral("cerebras"),
        {{"CEREBRAS_API_KEY", "k"}, {"CEREBRAS_BASE_URL", QStringLiteral("http://127.0.0.1:%1/v1").arg(port)}}));
    EXPECT_EQ(issue(sansReseau), Issue::failed);
    EXPECT_EQ(sansReseau.message(), "Pas de réseau");

    // A valid list, too long to be read to its end.
    QByteArray enorme = R"({"data":[)";
    while (enorme.size() <= Integrations::reponseMax)
        enorme += QByteArray(R"({"id":"m"},)").repeated(4096);
    enorme += R"({"id":"m"}]})";
    serveur.toujours(ServeurOpenAIFactice::statut(200, enorme));
    const ParsedValidation trop = QCoro::waitFor(
        validate(QStringLiteral("cerebras"), {{"CEREBRAS_API_KEY", "k"}, {"CEREBRAS_BASE_URL", serveur.racine() + "/v1"}}));
    EXPECT_EQ(issue(trop), Issue::failed);
    EXPECT_EQ(trop.message(), "Réponse inattendue de Cerebras");
}

} // namespace
