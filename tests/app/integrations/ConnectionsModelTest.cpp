#include "integrations/ConnectionsModel.h"

#include "integrations/EnvFile.h"
#include "integrations/OAuthFlow.h"
#include "integrations/ServiceCatalog.h"
#include "mcp/MCPServerConfig.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QUrlQuery>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

class ConnectionsModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        QFile::remove(EnvFile::chemin());
        QFile::remove(MCPConfigFile::chemin());
    }
    // A model whose first key lookups have come back.
    std::unique_ptr<ConnectionsModel> charge()
    {
        auto m = std::make_unique<ConnectionsModel>();
        EXPECT_TRUE(wxtest::attendre([&] { return !m->states.isEmpty(); }));
        return m;
    }
    static void resultat(const char *provider, bool ok, const char *message)
    {
        BusWx::instance().poster(NomsWx::wxOAuthResult, QVariantMap{{QStringLiteral("provider"), QString::fromLatin1(provider)},
                                                                    {QStringLiteral("ok"), ok},
                                                                    {QStringLiteral("message"), QString::fromUtf8(message)}});
    }
};

TEST_F(ConnectionsModelTest, AReloadReadsEveryServiceFromTheKeyFile)
{
    wxtest::poserEnv({{QStringLiteral("XAI_API_KEY"), QStringLiteral("xai-1")},
                      {QStringLiteral("LINEAR_API_KEY"), QStringLiteral("lin_api_1")},
                      {QStringLiteral("BRAIN_ROUTING"), QStringLiteral("\" Claude \"")}});
    const auto m = charge();
    ASSERT_EQ(m->states.size(), ServiceCatalog::all().size());
    for (const ServiceSpec &spec : ServiceCatalog::all()) {
        SCOPED_TRACE(spec.id.toStdString());
        const ConnectionsModel::ServiceState &s = m->states.value(spec.id);
        EXPECT_EQ(s.connected, spec.id == u"linear");
        EXPECT_FALSE(s.success);
        EXPECT_EQ(s.message, std::nullopt);
        for (const ServiceField &f : spec.fields)
            EXPECT_EQ(s.values.value(f.key), EnvFile::load().valeur(f.key)) << f.key.toStdString();
    }
    // An xAI key alone does not connect the realtime voice: its first secret field decides.
    EXPECT_FALSE(m->states.value(QStringLiteral("realtime")).connected);
    EXPECT_EQ(m->taskBrains,
              (QMap<QString, QString>{{"routing", "claude"}, {"summary", ""}, {"composer", ""}, {"drafting", ""}}));
}

TEST_F(ConnectionsModelTest, AnOAuthOutcomeIsRecordedInItsServiceOnly)
{
    wxtest::poserEnv({{QStringLiteral("NOTION_TOKEN"), QStringLiteral("secret_1")}});
    const auto m = charge();
    resultat("notion", false, "Clé refusée par Notion.");
    ConnectionsModel::ServiceState notion = m->states.value(QStringLiteral("notion"));
    EXPECT_TRUE(notion.connected) << "a refusal keeps what was";
    EXPECT_FALSE(notion.success);
    EXPECT_EQ(notion.message, QStringLiteral("Clé refusée par Notion."));
    const auto avant = m->states;
    resultat("github-entreprise", true, "ok");
    BusWx::instance().poster(NomsWx::wxOAuthResult, QVariantMap{{QStringLiteral("ok"), true}});
    EXPECT_EQ(m->states, avant);
}

// Slack just connected: its switched-off server comes back, the file otherwise as it was.
TEST_F(ConnectionsModelTest, ASuccessfulOAuthSwitchesItsServersBackOnKeepingTheFile)
{
    const QByteArray avant = "{\n  \"servers\": {\n    \"zeta\": {\n      \"command\": \"z\"\n    },\n"
                             "    \"slack\": {\n      \"command\": \"s\",\n      \"disabled\": true\n    },\n"
                             "    \"alpha\": {\n      \"command\": \"a\",\n      \"disabled\": true\n    }\n  },\n"
                             "  \"version\": 1\n}\n";
    const QByteArray apres = "{\n  \"servers\": {\n    \"zeta\": {\n      \"command\": \"z\"\n    },\n"
                             "    \"slack\": {\n      \"command\": \"s\"\n    },\n"
                             "    \"alpha\": {\n      \"command\": \"a\",\n      \"disabled\": true\n    }\n  },\n"
                             "  \"version\": 1\n}\n";
    wxtest::poserFichierBrelvo(QStringLiteral("mcp.json"), avant);
    const auto m = charge();
    EXPECT_EQ(m->mcpServers, QStringList{QStringLiteral("zeta")});
    qsizetype recharges = 0;
    BusWx::observer(NomsWx::wxReloadConnections, m.get(), [&](const QVariant &) { ++recharges; });
    resultat("slack", true, "Slack connecté.");
    EXPECT_EQ(wxtest::lireFichier(MCPConfigFile::chemin()), apres);
    EXPECT_EQ(m->mcpServers, (QStringList{QStringLiteral("slack"), QStringLiteral("zeta")}));
    EXPECT_EQ(recharges, 1);
    // Whether it is connected is then the keychain's to say, on a worker thread that may already
    // have answered.
    const ConnectionsModel::ServiceState slack = m->states.value(QStringLiteral("slack"));
    EXPECT_TRUE(slack.success && !slack.awaiting);
    // Nothing left to wake: the file is not touched and nothing is posted.
    resultat("slack", true, "Slack connecté.");
    EXPECT_EQ(recharges, 1);
}

TEST_F(ConnectionsModelTest, OnlySwitchedOffServersOfTheServiceAreWoken)
{
    const QList<std::pair<QString, bool>> serveurs{
        {QStringLiteral("slack"), true}, {QStringLiteral("slack-2"), true}, {QStringLiteral("notion"), true}, {QStringLiteral("slack"), false}};
    EXPECT_EQ(ConnectionsModel::serveursAReveiller(QStringLiteral("slack"), serveurs), QStringList{QStringLiteral("slack")});
    EXPECT_TRUE(ConnectionsModel::serveursAReveiller(QStringLiteral("linear"), serveurs).isEmpty());
}

TEST_F(ConnectionsModelTest, AStatusNoticeWithoutStatusesEmptiesTheList)
{
    const auto m = charge();
    BusWx::instance().poster(NomsWx::wxMCPStatus,
                             QVariantMap{{QStringLiteral("statuses"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("slack")},
                                                                                               {QStringLiteral("state"), QStringLiteral("connected")},
                                                                                               {QStringLiteral("toolCount"), 3}}}}});
    ASSERT_EQ(m->mcpStatuses.size(), 1);
    EXPECT_EQ(m->mcpStatuses[0].state, MCPServerStatus::Etat::connected);
    BusWx::instance().poster(NomsWx::wxMCPStatus, QVariantMap{});
    EXPECT_TRUE(m->mcpStatuses.isEmpty());
}

// An authorisation opens the web service's start page with a fresh state and marks its service
// as waiting; without a web service, or one the state would reach in clear, nothing opens.
TEST_F(ConnectionsModelTest, AStartedAuthorisationWaitsForItsLinkOnlyWithASafeWebService)
{
    QList<QUrl> ouvertes;
    OAuthFlow &flux = OAuthFlow::shared();
    flux.ouvrir = [&](const QUrl &u) {
        ouvertes << u;
        return true;
    };
    struct Cas {
        const char *base;
        bool ouvre;
    };
    const Cas cas[] = {{nullptr, false}, {"http://example.com", false}, {"https://oauth.example/ ", true}, {"http://127.0.0.1:9/", true}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.base ? c.base : "none");
        wxtest::poserEnv(c.base ? QMap<QString, QString>{{QStringLiteral("OAUTH_BASE_URL"), QString::fromLatin1(c.base)}}
                                : QMap<QString, QString>{});
        const auto m = charge();
        ouvertes.clear();
        EXPECT_EQ(flux.commencer(QStringLiteral("notion")), c.ouvre);
        EXPECT_EQ(m->states.value(QStringLiteral("notion")).awaiting, c.ouvre);
        ASSERT_EQ(ouvertes.size(), c.ouvre ? 1 : 0);
        if (!c.ouvre)
            continue;
        const QUrlQuery q(ouvertes[0]);
        EXPECT_EQ(ouvertes[0].path(), QStringLiteral("/api/oauth/start"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("provider")), QStringLiteral("notion"));
        // 32 random bytes, base64url: the flow waiting for the link holds the same state.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("state")).size(), 43);
        EXPECT_EQ(flux.pending().value(QStringLiteral("notion")).s, q.queryItemValue(QStringLiteral("state")));
    }
    flux.ouvrir = nullptr;
}

} // namespace
