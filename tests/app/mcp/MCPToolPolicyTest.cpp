#include "mcp/MCPConnection.h"
#include "mcp/MCPToolPolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(MCPToolPolicy, NamesAreCutIntoLowerCaseWords)
{
    const struct {
        const char *nom;
        QStringList segments;
    } cas[] = {
        {"getPDFList", {"get", "pdflist"}},
        {"get2FA", {"get2", "fa"}},
        {"list--channels", {"list", "channels"}},
        {"_fetch.orders-", {"fetch", "orders"}},
        {"créerFacture", {"créer", "facture"}},
        {"PDFList", {"pdflist"}},
        {"", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MCPToolPolicies::segments(QString::fromUtf8(c.nom)), c.segments) << c.nom;
}

TEST(MCPToolPolicy, ANameSaysReadOnlyThroughAReadingVerbFirstOrAReportingWord)
{
    const struct {
        const char *nom;
        MCPToolPolicy attendue;
    } cas[] = {
        {"list_channels", MCPToolPolicy::read},
        {"search-issues", MCPToolPolicy::read},
        {"fetch.orders", MCPToolPolicy::read},
        {"getUserById", MCPToolPolicy::read},
        {"get_user_and_delete", MCPToolPolicy::read},
        {"slack_post_message", MCPToolPolicy::guarded},
        {"deleteUser", MCPToolPolicy::guarded},
        {"slack_get_channel_history", MCPToolPolicy::read},
        {"accountBalance", MCPToolPolicy::read},
        {"monthly_report", MCPToolPolicy::read},
        {"weatherNow", MCPToolPolicy::guarded},
        {"PDFList", MCPToolPolicy::guarded},
        {"getPDFList", MCPToolPolicy::read},
        {"get2FA", MCPToolPolicy::guarded},
        {"echo", MCPToolPolicy::guarded},
        {"", MCPToolPolicy::guarded},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MCPToolPolicies::infer(QString::fromUtf8(c.nom)), c.attendue) << c.nom;
}

TEST(MCPToolPolicy, TheServerEntryListsWinGuardedFirst)
{
    const auto politique = [](const char *nom, QStringList guarded, QStringList read) {
        MCPServerConfig config;
        config.guardedTools = guarded;
        config.readTools = read;
        return MCPConnection::policy(QString::fromUtf8(nom), config);
    };
    EXPECT_EQ(politique("get_posts", {"post"}, {}), MCPToolPolicy::guarded);
    EXPECT_EQ(politique("send_digest", {}, {"Send"}), MCPToolPolicy::read);
    EXPECT_EQ(politique("Bulk_Delete_Rows", {"DELETE"}, {"rows"}), MCPToolPolicy::guarded);
    EXPECT_EQ(politique("send_digest", {""}, {""}), MCPToolPolicy::guarded); // an empty fragment matches nothing
}

TEST(MCPToolPolicy, RawTextsAndLabels)
{
    EXPECT_EQ(mcpToolPolicyFromRaw(QStringLiteral("guarded")), MCPToolPolicy::guarded);
    EXPECT_FALSE(mcpToolPolicyFromRaw(QStringLiteral("Read")));
    EXPECT_FALSE(mcpToolPolicyFromRaw(QStringLiteral("READ")));
    EXPECT_EQ(label(MCPToolPolicy::write), QStringLiteral("écriture"));
    EXPECT_EQ(label(MCPToolPolicy::guarded), QStringLiteral("feu vert requis"));
}

} // namespace
