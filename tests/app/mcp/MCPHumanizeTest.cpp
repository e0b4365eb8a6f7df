#include "mcp/MCPHumanize.h"
#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

class MCPHumanizeTest : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

TEST_F(MCPHumanizeTest, TitlesComeFromTheIntentTheCatalogueOrTheName)
{
    using MCPHumanize::title;
    EXPECT_EQ(title(QStringLiteral("slack.slack_post_message"), std::nullopt), QStringLiteral("Message Slack"));
    EXPECT_EQ(title(QStringLiteral("slack.slack_post_message"), QStringLiteral("  prévenir l'équipe ")),
              QStringLiteral("Prévenir l'équipe"));
    EXPECT_EQ(title(QStringLiteral("create_invoice"), std::nullopt), QStringLiteral("Create invoice"));
    EXPECT_EQ(title(QStringLiteral("crm.createDeal"), std::nullopt), QStringLiteral("Crm — create deal"));
    EXPECT_EQ(title(QStringLiteral("crm."), std::nullopt), QStringLiteral("Crm — crm"));
    EXPECT_EQ(title(QStringLiteral("everything.echo"), std::nullopt), QStringLiteral("Everything — echo"));
    EXPECT_EQ(title(QString(), std::nullopt), QStringLiteral("Résultat"));
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(title(QString(), std::nullopt), QStringLiteral("Result"));
}

TEST_F(MCPHumanizeTest, ConfirmationLabelsAndShortValues)
{
    EXPECT_EQ(MCPHumanize::spokenConfirmation(QStringLiteral("slack.slack_post_message"), QStringLiteral("#général")),
              QStringLiteral("Message Slack — #général"));
    EXPECT_EQ(MCPHumanize::spokenConfirmation(QStringLiteral("slack.slack_post_message"), QStringLiteral("  ")),
              QStringLiteral("Message Slack"));
    EXPECT_EQ(MCPHumanize::keyLabel(QStringLiteral("amount")), QStringLiteral("Montant"));
    EXPECT_EQ(MCPHumanize::keyLabel(QStringLiteral("customerEmail")), QStringLiteral("Customer email"));
    EXPECT_EQ(MCPHumanize::keyLabel(QStringLiteral("__")), QStringLiteral("__"));
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(MCPHumanize::shortValue(hash), QStringLiteral("0123456…234567"));
    EXPECT_EQ(MCPHumanize::shortValue(QStringLiteral("une phrase de vingt-trois")), QStringLiteral("une phrase de vingt-trois"));
    EXPECT_EQ(MCPHumanize::shortValue(QStringLiteral("abcdefghijklmnopqrstuv")), QStringLiteral("abcdefghijklmnopqrstuv"));
}

TEST_F(MCPHumanizeTest, ResultsAreRewrittenForTheEar)
{
    const struct {
        const char *entree, *forEar, *tidyMoney;
    } cas[] = {
        {"Solde : 12.34567 USDC (dont 0.5 en attente)", "Solde : 12.35 USDC", "Solde : 12.34567 USDC (dont 0.5 en attente)"},
        {"12,3456 %", "12,35 %", "12,3456 %"},
        {"Total 1.5 €", "Total 1.5 €", "Total 1.5 €"},
        {"Prix (HT)  12.3456", "Prix 12.35", "Prix (HT) 12.3456"},
        {"(rien)", "", "(rien)"},
        {"12,500", "12,50", "12,500"},
        {"Montant : 12.50 € (1250 centimes)", "Montant : 12.50 €", "Montant : 12,50 €"},
        {"Reste 12 50€ .", "Reste 12 50€.", "Reste 12,50€."},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(MCPHumanize::forEar(QString::fromUtf8(c.entree)), QString::fromUtf8(c.forEar)) << c.entree;
        EXPECT_EQ(MCPHumanize::tidyMoney(QString::fromUtf8(c.entree)), QString::fromUtf8(c.tidyMoney)) << c.entree;
    }
}

} // namespace
