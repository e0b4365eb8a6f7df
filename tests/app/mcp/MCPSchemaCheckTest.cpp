#include "mcp/MCPSchemaCheck.h"

#include <gtest/gtest.h>

namespace {

using Kind = MCPSchemaCheck::Verdict::Kind;

TEST(MCPSchemaCheck, OnlyGrossFaultsAreReportedAsFrenchLines)
{
    const QString texte = R"({"type":"object","properties":{"texte":{"type":"string"}},"required":["texte"]})";
    const QString imbrique =
        R"({"properties":{"filtre":{"type":"object","properties":{"date":{"type":"string"}},"required":["date"]}}})";
    const QString ferme = R"({"properties":{"a":{"type":"number"}},"additionalProperties":false})";
    const QString liste = R"({"properties":{"ids":{"type":"array"}}})";
    const struct {
        QString schema, args;
        Kind kind;
        QStringList lignes;
    } cas[] = {
        {"", "{}", Kind::unknown, {}},
        {"pas du json", "{}", Kind::unknown, {}},
        {R"({"description":"rien"})", "{}", Kind::unknown, {}},
        {R"({"type":"object"})", R"({"x":[1]})", Kind::valid, {}},
        {R"({"properties":{},"additionalProperties":true})", R"({"x":1})", Kind::valid, {}},
        {texte, "{}", Kind::invalid, {"texte : requis (chaîne)"}},
        {texte, R"({"texte":null})", Kind::invalid, {"texte : requis (chaîne)"}},
        {texte, "pas du json", Kind::invalid, {"texte : requis (chaîne)"}},
        {texte, R"({"texte":12})", Kind::valid, {}},
        {texte, R"({"texte":{"a":1}})", Kind::invalid, {"texte : chaîne attendu, objet fourni"}},
        {ferme, R"({"a":1,"b":2})", Kind::invalid, {"b : propriété inconnue (refusée par le schéma)"}},
        {R"({"properties":{},"additionalProperties":false})", R"({"b":2})", Kind::valid, {}},
        {imbrique, R"({"filtre":{}})", Kind::invalid, {"filtre.date : requis (chaîne)"}},
        {imbrique, R"({"filtre":"x"})", Kind::invalid, {"filtre : objet attendu, chaîne fourni"}},
        {liste, R"({"ids":true})", Kind::invalid, {"ids : tableau attendu, booléen fourni"}},
        {liste, R"({"ids":1})", Kind::invalid, {"ids : tableau attendu, nombre fourni"}},
        {R"({"required":["x"],"properties":{"x":{"type":["string","null"]}}})", "{}", Kind::invalid, {"x : requis"}},
    };
    for (const auto &c : cas) {
        const auto v = MCPSchemaCheck::verdict(c.schema, c.args);
        EXPECT_EQ(v.kind, c.kind) << c.schema.toStdString() << " / " << c.args.toStdString();
        EXPECT_EQ(v.problems, c.lignes) << c.schema.toStdString() << " / " << c.args.toStdString();
    }
}

TEST(MCPSchemaCheck, ServerErrorsThatSpeakOfBadArguments)
{
    EXPECT_TRUE(MCPSchemaCheck::looksLikeSchemaError(QStringLiteral("MCP error: INVALID Tool Arguments")));
    EXPECT_TRUE(MCPSchemaCheck::looksLikeSchemaError(QStringLiteral("Erreur : property path is required")));
    EXPECT_TRUE(MCPSchemaCheck::looksLikeSchemaError(QStringLiteral("object did not contain a required property")));
    EXPECT_FALSE(MCPSchemaCheck::looksLikeSchemaError(QStringLiteral("Rate limit exceeded, retry later")));
    EXPECT_FALSE(MCPSchemaCheck::looksLikeSchemaError(QStringLiteral("Request timed out")));
}

} // namespace
