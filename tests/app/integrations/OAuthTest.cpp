#include "integrations/OAuth.h"
#include "integrations/EnvFile.h"
#include "integrations/OAuthFlow.h"

#include "shell/BusWx.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoroTask>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using OAuthDeepLink::Charge;
using OAuthDeepLink::Erreur;

// Sealed by python3-cryptography's AESGCM under SHA-256(etat): the Slack answer
// {"access_token":"xoxb-1","team":{"id":"T1"},"refresh_token":"xoxe-1"}, and "pas du json".
const QString etat = QStringLiteral("etat-de-test-0123456789");
const QString slackStandard = QStringLiteral(
    "AAECAwQFBgcICQoLcsgfbPd1iURPbIEPpx+5+wn7+FRwW/gtGtAAptEJ2rq86tmkbIJCSYqR5gQogfpOLQRtgyBXPOVmYY34u04cOt3lBSOacIvd"
    "HtJNGcpeedoFzN0ROw==");
const QString slackUrl = QStringLiteral(
    "AAECAwQFBgcICQoLcsgfbPd1iURPbIEPpx-5-wn7-FRwW_gtGtAAptEJ2rq86tmkbIJCSYqR5gQogfpOLQRtgyBXPOVmYY34u04cOt3lBSOacIvd"
    "HtJNGcpeedoFzN0ROw");
const QString pasDuJson = QStringLiteral("AAECAwQFBgcICQoLeYsNL_Bl2l1jd4BUtdCQAJaWHscZPji-sZ1G");
const QByteArray reponseSlack = R"({"access_token":"xoxb-1","team":{"id":"T1"},"refresh_token":"xoxe-1"})";

TEST(OAuthDeepLink, ReadsOnlyAnAuthorisationEndForAKnownProvider)
{
    struct Cas {
        const char *url;
        std::optional<OAuthDeepLink::Lien> attendu;
    };
    const Cas cas[] = {
        {"wexmoor://oauth/slack?p=abc", Charge{QStringLiteral("slack"), QStringLiteral("abc")}},
        {"WEXMOOR://OAUTH/Notion?p=abc", Charge{QStringLiteral("notion"), QStringLiteral("abc")}},
        {"wexmoor://oauth//linear/plus?p=abc", Charge{QStringLiteral("linear"), QStringLiteral("abc")}},
        {"wexmoor://oauth/slack?p=un&p=deux", Charge{QStringLiteral("slack"), QStringLiteral("un")}},
        {"wexmoor://oauth/slack?error=&p=abc", Charge{QStringLiteral("slack"), QStringLiteral("abc")}},
        {"wexmoor://oauth/slack?error=access_denied&p=abc", Erreur{QStringLiteral("slack")}},
        {"wexmoor://oauth/linear?error=x", Erreur{QStringLiteral("linear")}},
        {"wexmoor://oauth/github?p=abc", std::nullopt},
        {"wexmoor://ailleurs/slack?p=abc", std::nullopt},
        {"https://oauth/slack?p=abc", std::nullopt},
        {"wexmoor://oauth/slack", std::nullopt},
        {"wexmoor://oauth/slack?p=", std::nullopt},
        {"wexmoor://oauth/?p=abc", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(OAuthDeepLink::parse(QUrl(QString::fromLatin1(c.url))), c.attendu) << c.url;
}

TEST(OAuthCrypto, OpensOnlyAnAnswerSealedUnderTheFlowsState)
{
    QByteArray altere = QByteArray::fromBase64(slackStandard.toLatin1());
    altere[20] = char(altere[20] ^ 1);
    struct Cas {
        const char *nom;
        QString payload, etat;
        std::optional<QByteArray> clair;
    };
    const Cas cas[] = {
        {"standard base64, padded", slackStandard, etat, reponseSlack},
        {"base64url, no padding", slackUrl, etat, reponseSlack},
        {"another flow's state", slackUrl, QStringLiteral("autre"), std::nullopt},
        {"a byte changed", QString::fromLatin1(altere.toBase64()), etat, std::nullopt},
        {"not base64", QStringLiteral("pas*du*base64"), etat, std::nullopt},
        {"27 bytes", QString::fromLatin1(QByteArray(27, 'a').toBase64()), etat, std::nullopt},
        {"a letter outside base64", QStringLiteral("é") + slackUrl, etat, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(OAuthCrypto::decrypt(c.payload, c.etat), c.clair) << c.nom;
}

TEST(OAuthMapper, GivesEachProvidersKeysOrItsSentence)
{
    wxtest::EnFrancais fr;
    using Cles = QMap<QString, QString>;
    struct Cas {
        const char *provider;
        QByteArray json;
        std::expected<Cles, QString> attendu;
    };
    const Cas cas[] = {
        {"slack", reponseSlack,
         Cles{{"SLACK_BOT_TOKEN", "xoxb-1"}, {"SLACK_TEAM_ID", "T1"}, {"SLACK_REFRESH_TOKEN", "xoxe-1"}}},
        {"slack", R"({"access_token":"xoxb","team":{"id":""},"refresh_token":7})", Cles{{"SLACK_BOT_TOKEN", "xoxb"}}},
        {"slack", R"({"access_token":12})", std::unexpected(QStringLiteral("Slack n'a pas renvoyé de token"))},
        {"notion", R"({"access_token":"secret_n","refresh_token":"r"})",
         Cles{{"NOTION_TOKEN", "secret_n"}, {"NOTION_REFRESH_TOKEN", "r"}}},
        {"notion", R"({"access_token":""})", std::unexpected(QStringLiteral("Notion n'a pas renvoyé de token"))},
        {"linear", R"({"access_token":"lin_oauth","refresh_token":"lr","bot":true})",
         Cles{{"LINEAR_API_KEY", "lin_oauth"}, {"LINEAR_REFRESH_TOKEN", "lr"}}},
        {"linear", R"({})", std::unexpected(QStringLiteral("Linear n'a pas renvoyé de token"))},
        {"github", R"({"access_token":"g"})", std::unexpected(QStringLiteral("Service inconnu"))},
        {"slack", "pas du json", std::unexpected(QStringLiteral("Réponse d'autorisation illisible"))},
        {"slack", "[1]", std::unexpected(QStringLiteral("Réponse d'autorisation illisible"))},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(OAuthMapper::map(QString::fromLatin1(c.provider), c.json), c.attendu) << c.provider << " " << c.json.constData();
}

// A flow on a clock the test turns, with the keychain muted (as in every test): the keys land in
// the key file, and the key test is a recorder.
class OAuthFlowTest : public ::testing::Test {
protected:
    wxtest::EnFrancais fr;
    void SetUp() override
    {
        wxtest::poserEnv({});
        flux.maintenant = [this] { return maintenant; };
        flux.valider = [this](QString service, QMap<QString, QString> cles) -> QCoro::Task<OAuthFlow::Verdict> {
            testes.append({service, cles});
            co_return verdict;
        };
        QObject::connect(&flux, &OAuthFlow::resultat, [this](const QString &p, bool ok, const QString &m) {
            resultats.append({p, ok, m});
        });
        BusWx::observer(QStringLiteral("wx.reloadConnections"), &flux, [this](const QVariant &) { ++recharges; });
    }
    void TearDown() override { QFile::remove(EnvFile::chemin()); }

    struct Resultat {
        QString provider;
        bool ok;
        QString message;
        bool operator==(const Resultat &) const = default;
    };
    // The outcomes of one link, awaited when the key test runs.
    QList<Resultat> ouvrir(const QString &url)
    {
        resultats.clear();
        const qsizetype avant = recharges;
        flux.handle(QUrl(url));
        wxtest::attendre([&] { return !resultats.isEmpty(); }, 5000);
        EXPECT_EQ(recharges - avant, resultats.size()) << "each result is followed by a reload";
        return resultats;
    }
    void enAttente(const QString &provider, qint64 ilYA)
    {
        flux.enregistrer(provider, {etat, maintenant.addSecs(-ilYA)});
    }

    OAuthFlow flux;
    QDateTime maintenant = QDateTime(QDate(2026, 12, 19), QTime(18, 0), Qt::UTC);
    OAuthFlow::Verdict verdict{true, QStringLiteral("Slack connecté (équipe T1)."), {}};
    QList<std::pair<QString, QMap<QString, QString>>> testes;
    QList<Resultat> resultats;
    qsizetype recharges = 0;
};

TEST_F(OAuthFlowTest, AFlowLivesSixHundredSecondsAndServesOneLink)
{
    const QString lien = QStringLiteral("wexmoor://oauth/slack?p=") + slackUrl;
    const Resultat expire{QStringLiteral("slack"), false, QStringLiteral("Autorisation expirée. Relancez la connexion.")};
    enAttente(QStringLiteral("slack"), 601);
    EXPECT_EQ(ouvrir(lien), QList{expire});
    EXPECT_TRUE(flux.pending().isEmpty());

    enAttente(QStringLiteral("slack"), 600);
    EXPECT_EQ(ouvrir(lien), (QList<Resultat>{{QStringLiteral("slack"), true, verdict.message}}));
    ASSERT_EQ(testes.size(), 1);
    EXPECT_EQ(testes[0].first, QStringLiteral("slack"));
    EXPECT_EQ(testes[0].second.value(QStringLiteral("SLACK_BOT_TOKEN")), QStringLiteral("xoxb-1"));
    const EnvFile env = EnvFile::load();
    EXPECT_EQ(env.valeur(QStringLiteral("SLACK_TEAM_ID")), QStringLiteral("T1"));
    EXPECT_EQ(env.valeur(QStringLiteral("SLACK_BOT_TOKEN")), QStringLiteral("xoxb-1")) << "muted keychain: the file keeps it";
    EXPECT_EQ(ouvrir(lien), QList{expire}) << "the same link again";
}

TEST_F(OAuthFlowTest, EveryBadLinkEndsInOneSentenceAndStoresNothing)
{
    struct Cas {
        const char *nom;
        QString url;
        bool enAttente;
        QString message;
    };
    const Cas cas[] = {
        {"error link", QStringLiteral("wexmoor://oauth/slack?error=access_denied&p=") + slackUrl, true,
         QStringLiteral("La connexion n'a pas abouti. Relancez-la depuis la carte Connexions.")},
        {"no flow", QStringLiteral("wexmoor://oauth/slack?p=") + slackUrl, false,
         QStringLiteral("Autorisation expirée. Relancez la connexion.")},
        {"wrong tag", QStringLiteral("wexmoor://oauth/slack?p=") + slackUrl.left(slackUrl.size() - 2) + QStringLiteral("AA"),
         true, QStringLiteral("Réponse d'autorisation illisible.")},
        {"not JSON inside", QStringLiteral("wexmoor://oauth/slack?p=") + pasDuJson, true,
         QStringLiteral("Réponse d'autorisation illisible")},
    };
    for (const Cas &c : cas) {
        if (c.enAttente)
            enAttente(QStringLiteral("slack"), 10);
        EXPECT_EQ(ouvrir(c.url), (QList<Resultat>{{QStringLiteral("slack"), false, c.message}})) << c.nom;
        EXPECT_TRUE(flux.pending().isEmpty()) << c.nom;
    }
    EXPECT_TRUE(testes.isEmpty());
    EXPECT_TRUE(EnvFile::load().values.isEmpty());
    // Not an authorisation's end: ignored without a word.
    resultats.clear();
    flux.handle(QUrl(QStringLiteral("wexmoor://oauth/github?p=") + slackUrl));
    flux.handle(QUrl(QStringLiteral("wexmoor://scene/ouvrir")));
    EXPECT_TRUE(resultats.isEmpty());
}

TEST_F(OAuthFlowTest, AFailedKeyTestIsTheResultAndWhatItFoundIsStored)
{
    verdict = {false, QStringLiteral("Clé refusée par Slack."), {{QStringLiteral("SLACK_TEAM_NAME"), QStringLiteral("Acme")}}};
    enAttente(QStringLiteral("slack"), 1);
    EXPECT_EQ(ouvrir(QStringLiteral("wexmoor://oauth/slack?p=") + QString::fromLatin1(slackStandard.toLatin1().toPercentEncoding())),
              (QList<Resultat>{{QStringLiteral("slack"), false, verdict.message}}));
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("SLACK_TEAM_NAME")), QStringLiteral("Acme"));
}

// The web service's refresh, played by a scripted server on this machine.
class OAuthRefreshTest : public ::testing::Test {
protected:
    void SetUp() override { refresh.maintenant = [this] { return maintenant; }; }
    void TearDown() override { QFile::remove(EnvFile::chemin()); }

    bool rafraichir(const QString &provider)
    {
        std::optional<bool> r;
        [](OAuthRefresh &o, QString p, std::optional<bool> &sortie) -> QCoro::Task<void> {
            sortie = co_await o.refreshSilently(p);
        }(refresh, provider, r);
        wxtest::attendre([&] { return r.has_value(); }, 25000);
        return r.value_or(false);
    }

    wxtest::ServeurOpenAIFactice serveur;
    OAuthRefresh refresh;
    QDateTime maintenant = QDateTime(QDate(2026, 12, 19), QTime(18, 0), Qt::UTC);
};

TEST_F(OAuthRefreshTest, SendsTheRefreshTokenAtMostOnceInThreeHundredSeconds)
{
    wxtest::poserEnv({{QStringLiteral("OAUTH_BASE_URL"), QStringLiteral(" ") + serveur.racine() + QStringLiteral("/ ")},
                      {QStringLiteral("LINEAR_REFRESH_TOKEN"), QStringLiteral("lr-1")},
                      {QStringLiteral("LINEAR_API_KEY"), QStringLiteral("lin-ancien")}});
    serveur.toujours(wxtest::ServeurOpenAIFactice::statut(200, R"({"access_token":"lin-neuf","refresh_token":"lr-2"})"));
    EXPECT_TRUE(rafraichir(QStringLiteral("linear")));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const auto &requete = serveur.requetes()[0];
    EXPECT_EQ(requete.methode, "POST");
    EXPECT_EQ(requete.chemin, "/api/oauth/refresh");
    EXPECT_EQ(requete.entetes.value("content-type"), "application/json");
    EXPECT_EQ(requete.json(), (QJsonObject{{"provider", "linear"}, {"refresh_token", "lr-1"}}));
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("LINEAR_API_KEY")), QStringLiteral("lin-neuf"));
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("LINEAR_REFRESH_TOKEN")), QStringLiteral("lr-2"));

    maintenant = maintenant.addSecs(299);
    EXPECT_FALSE(rafraichir(QStringLiteral("linear")));
    EXPECT_EQ(serveur.requetes().size(), 1);
    maintenant = maintenant.addSecs(1);
    serveur.toujours(wxtest::ServeurOpenAIFactice::statut(201, R"({"access_token":"autre"})"));
    EXPECT_FALSE(rafraichir(QStringLiteral("linear"))) << "only a 200 counts";
    EXPECT_EQ(serveur.requetes().size(), 2);
    EXPECT_EQ(EnvFile::load().valeur(QStringLiteral("LINEAR_API_KEY")), QStringLiteral("lin-neuf"));
}

TEST_F(OAuthRefreshTest, WithoutATokenOrASafeServiceNothingIsSent)
{
    struct Cas {
        const char *nom;
        QMap<QString, QString> env;
        const char *provider;
    };
    const QString base = serveur.racine();
    const Cas cas[] = {
        {"no refresh token", {{"OAUTH_BASE_URL", base}}, "linear"},
        {"a provider without one", {{"OAUTH_BASE_URL", base}, {"LINEAR_REFRESH_TOKEN", "lr"}}, "github"},
        {"no web service set", {{"NOTION_REFRESH_TOKEN", "nr"}}, "notion"},
        {"the token would cross in clear", {{"OAUTH_BASE_URL", "http://example.com"}, {"SLACK_REFRESH_TOKEN", "sr"}}, "slack"},
    };
    serveur.toujours(wxtest::ServeurOpenAIFactice::statut(200, R"({"access_token":"x"})"));
    for (const Cas &c : cas) {
        wxtest::poserEnv(c.env);
        EXPECT_FALSE(rafraichir(QString::fromLatin1(c.provider))) << c.nom;
    }
    EXPECT_TRUE(serveur.requetes().isEmpty());
    // No token means no attempt: once there is one, the request goes at once.
    wxtest::poserEnv({{"OAUTH_BASE_URL", base}, {"LINEAR_REFRESH_TOKEN", "lr"}});
    EXPECT_TRUE(rafraichir(QStringLiteral("linear")));
}

} // namespace
