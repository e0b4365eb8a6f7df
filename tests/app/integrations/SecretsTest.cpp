#include "integrations/Secrets.h"

#include "support/CleEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// With the keychain muted, as in every test, a token key reads from the key file like any
// other; a key nobody holds is nothing, not an empty text.
TEST(Secrets, KeysResolveFromTheKeyFileWhenTheKeychainIsMuted)
{
    wxtest::poserEnv({{"LINEAR_API_KEY", "lin-123"}, {"GROQ_API_KEY", "\"gsk\""}});
    EXPECT_EQ(Secrets::resolve(QStringLiteral("LINEAR_API_KEY")), QStringLiteral("lin-123"));
    EXPECT_EQ(Secrets::resolve(QStringLiteral("GROQ_API_KEY")), QStringLiteral("gsk"));
    EXPECT_EQ(Secrets::resolve(QStringLiteral("SLACK_BOT_TOKEN")), std::nullopt);
    EnvFile fourni;
    fourni.values.insert(QStringLiteral("SLACK_BOT_TOKEN"), QStringLiteral("xoxb"));
    EXPECT_EQ(Secrets::resolve(QStringLiteral("SLACK_BOT_TOKEN"), fourni), QStringLiteral("xoxb"));
    EXPECT_EQ(Secrets::oauthTokenKeys().size(), 7);
    EXPECT_TRUE(Secrets::oauthTokenKeys().contains(QStringLiteral("NOTION_REFRESH_TOKEN")));
    QFile::remove(EnvFile::chemin());
}

} // namespace
