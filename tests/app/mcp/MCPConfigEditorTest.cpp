#include "mcp/MCPConfigEditor.h"

#include "shell/AppLanguage.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString lire(const QString &chemin)
{
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A hand-written file keeps its key and server order and comes out in the fixed layout.
TEST(MCPConfigEditor, AHandWrittenFileBecomesTheGoldenFile)
{
    const QString main = lire(wxtest::fixture(QStringLiteral("mcp/ecrit-a-la-main.json")));
    const auto ecrit = MCPConfigEditor::setDisabled(main, QStringLiteral("zeta"), true);
    ASSERT_TRUE(ecrit);
    EXPECT_EQ(*ecrit, lire(wxtest::fixture(QStringLiteral("mcp/ecrit-a-la-main.zeta-desactive.json"))));
    // Switched back on, the member goes; the rest stays as laid out.
    const auto rallume = MCPConfigEditor::setDisabled(*ecrit, QStringLiteral("zeta"), false);
    ASSERT_TRUE(rallume);
    EXPECT_FALSE(rallume->section(QStringLiteral("\"alpha\""), 0, 0).contains(QStringLiteral("disabled")));
    EXPECT_EQ(MCPConfigEditor::setDisabled(*rallume, QStringLiteral("zeta"), true), ecrit);
}

TEST(MCPConfigEditor, WhatCannotBeEditedComesBackAsItWasOrIsRefused)
{
    const QString sansServeurs = QStringLiteral(R"({"version":1})");
    EXPECT_EQ(MCPConfigEditor::setDisabled(sansServeurs, QStringLiteral("a"), true), sansServeurs);
    const QString entreeTexte = QStringLiteral(R"({"servers":{"a":"x"}})");
    EXPECT_EQ(MCPConfigEditor::setDisabled(entreeTexte, QStringLiteral("a"), true), entreeTexte);
    EXPECT_EQ(MCPConfigEditor::setDisabled(QStringLiteral("  \n"), QStringLiteral("a"), true), QStringLiteral("  \n"));
    for (const char *illisible : {"pas du json", R"([{"servers":{}}])", R"({"servers":)"}) {
        const auto r = MCPConfigEditor::setDisabled(QString::fromUtf8(illisible), QStringLiteral("a"), true);
        ASSERT_FALSE(r) << illisible;
        EXPECT_EQ(r.error(), MCPConfigEditor::EditError::invalidJSON);
    }
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(MCPConfigEditor::description(MCPConfigEditor::EditError::invalidJSON),
              QStringLiteral("mcp.json est illisible — aucune modification n'a été faite."));
    Langue::setOverride(std::nullopt);
}

TEST(MCPConfigEditor, KeysNotFoundInTheTextGoAfterTheOthers)
{
    // A key written with an escape is recorded raw, so it matches no key and goes last.
    const QString texte = QStringLiteral(R"({"a\"b": 1, "servers": {"s": {"command": "c"}}, "z": 2})");
    const auto r = MCPConfigEditor::setDisabled(texte, QStringLiteral("s"), false);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, QStringLiteral("{\n  \"servers\": {\n    \"s\": {\n      \"command\": \"c\"\n    }\n  },\n"
                                 "  \"z\": 2,\n  \"a\\\"b\": 1\n}\n"));
}

} // namespace
