#include "brains/AbonnementJetons.h"
#include "brains/ClaudeBrain.h"
#include "brains/CodexBrain.h"

#include "support/ServeurOpenAIFactice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using wxtest::ServeurOpenAIFactice;

namespace {

void ecrire(const QString &relatif, const QByteArray &contenu)
{
    const QString chemin = QDir::homePath() + u'/' + relatif;
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenu);
}

// The tools' credential files in the test's home, the vendors' usage hosts on one stand-in.
class AbonnementJetonsTest : public ::testing::Test {
protected:
    void SetUp() override { AbonnementJetons::remplacerHotes(serveur.racine(), serveur.racine()); }
    void TearDown() override
    {
        AbonnementJetons::remplacerHotes(std::nullopt, std::nullopt);
        for (const char *d : {"/.claude", "/.config/claude", "/.codex"})
            QDir(QDir::homePath() + QLatin1String(d)).removeRecursively();
    }

    ServeurOpenAIFactice serveur;
};

} // namespace

TEST(AbonnementJetons, TokensAreFoundWhereEachToolKeepsThem)
{
    const QList<std::tuple<const char *, QByteArray, std::optional<QString>>> claude{
        {"under claudeAiOauth", R"({"claudeAiOauth":{"accessToken":"tok-a","refreshToken":"r"}})", "tok-a"},
        {"at the top", R"({"accessToken":"tok-b"})", "tok-b"},
        {"snake case only", R"({"claudeAiOauth":{"access_token":"tok-c"}})", "tok-c"},
        {"empty then snake", R"({"accessToken":"","access_token":"tok-d"})", "tok-d"},
        {"nothing usable", R"({"claudeAiOauth":{"accessToken":""}})", std::nullopt},
        {"not JSON", "tok-e", std::nullopt},
        {"an array", R"(["tok-f"])", std::nullopt},
    };
    for (const auto &[nom, octets, attendu] : claude)
        EXPECT_EQ(AbonnementJetons::claudeToken(octets), attendu) << nom;

    const QList<std::tuple<const char *, QByteArray, std::optional<QString>>> codex{
        {"under tokens", R"({"tokens":{"access_token":"c-1","id_token":"x"}})", "c-1"},
        {"empty snake, camel used", R"({"tokens":{"access_token":"","accessToken":"c-2"}})", "c-2"},
        {"at the top", R"({"access_token":"c-3"})", "c-3"},
        {"a number", R"({"tokens":{"access_token":42}})", std::nullopt},
    };
    for (const auto &[nom, octets, attendu] : codex)
        EXPECT_EQ(AbonnementJetons::codexToken(octets), attendu) << nom;
}

TEST_F(AbonnementJetonsTest, ClaudeUsageIsAskedWithItsBetaHeaderAndTheStoredToken)
{
    // The first file holds no token: the second one is read.
    ecrire(QStringLiteral(".claude/.credentials.json"), R"({"claudeAiOauth":{}})");
    ecrire(QStringLiteral(".config/claude/.credentials.json"), R"({"claudeAiOauth":{"accessToken":"oat-secret-1"}})");
    serveur.toujours(ServeurOpenAIFactice::statut(
        200, R"({"five_hour":{"utilization":0.42,"resets_at":"2030-01-01T10:00:00Z"},"seven_day":{"utilization":80}})"));

    const auto quota = QCoro::waitFor(ClaudeBrain().fetchUsage());
    ASSERT_TRUE(quota.has_value());
    EXPECT_EQ(quota->brain, QStringLiteral("claude"));
    EXPECT_EQ(quota->resume(), QStringLiteral("5h 42 % · 7j 80 %"));
    ASSERT_EQ(serveur.requetes().size(), 1);
    const auto &req = serveur.requetes().first();
    EXPECT_EQ(req.methode, QByteArray("GET"));
    EXPECT_EQ(req.chemin, QByteArray("/api/oauth/usage"));
    EXPECT_EQ(req.entetes.value("authorization"), QByteArray("Bearer oat-secret-1"));
    EXPECT_EQ(req.entetes.value("anthropic-beta"), QByteArray("oauth-2025-04-20"));

    // A refused token or a busy service gives no quota, never an error.
    for (int statut : {401, 429}) {
        serveur.toujours(ServeurOpenAIFactice::statut(statut, "{}"));
        EXPECT_FALSE(QCoro::waitFor(ClaudeBrain().fetchUsage()).has_value()) << statut;
    }
}

TEST_F(AbonnementJetonsTest, CodexUsageNeedsItsAuthFile)
{
    serveur.toujours(ServeurOpenAIFactice::statut(
        200, R"({"rate_limits":{"primary":{"used_percent":12,"window_minutes":300,"resets_in_seconds":600},"secondary":{"used_percent":3,"window_minutes":10080}}})"));
    EXPECT_FALSE(QCoro::waitFor(CodexBrain().fetchUsage()).has_value());
    EXPECT_TRUE(serveur.requetes().isEmpty());

    ecrire(QStringLiteral(".codex/auth.json"), R"({"tokens":{"access_token":"cx-secret-2"}})");
    const auto quota = QCoro::waitFor(CodexBrain().fetchUsage());
    ASSERT_TRUE(quota.has_value());
    EXPECT_EQ(quota->fenetres.size(), 2);
    EXPECT_EQ(quota->fenetres[0].nom, QStringLiteral("5h"));
    const auto &req = serveur.requetes().first();
    EXPECT_EQ(req.chemin, QByteArray("/backend-api/wham/usage"));
    EXPECT_EQ(req.entetes.value("authorization"), QByteArray("Bearer cx-secret-2"));
    EXPECT_FALSE(req.entetes.contains("anthropic-beta"));
}

TEST(AbonnementJetons, TheTokenGoesOnlyToTheVendorsHostsOrThisMachine)
{
    EXPECT_EQ(AbonnementJetons::adresseClaude(), QStringLiteral("https://api.anthropic.com/api/oauth/usage"));
    EXPECT_EQ(AbonnementJetons::adresseCodex(), QStringLiteral("https://chatgpt.com/backend-api/wham/usage"));
    for (const char *adresse : {"http://usage.example.net/api", "ftp://127.0.0.1/x", "pas une adresse"})
        EXPECT_FALSE(QCoro::waitFor(AbonnementJetons::get(QLatin1String(adresse), QStringLiteral("t"), {})).has_value()) << adresse;
}
