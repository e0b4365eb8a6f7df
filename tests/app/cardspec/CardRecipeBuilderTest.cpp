#include "cardspec/CardRecipeBuilder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QJsonValue json(const QByteArray &texte) { return QJsonDocument::fromJson("[" + texte + "]").array().at(0); }

MCPRowMap carte(const char *source, int appel, const char *lignes, QList<MCPRowMap::Field> champs)
{
    return MCPRowMap{source, appel, lignes, champs};
}

const MCPRowMap::Field nombre{"n", "v", FieldType::number, RowFormat::none};

} // namespace

TEST(EtalMaterializer, TurnsToolListsIntoRows)
{
    const auto d = EtalMaterializer::decl(carte("stock", 0, "", {{"nom", "n", FieldType::string, RowFormat::none},
                                                                  {"valeur", "v", FieldType::number, RowFormat::centimes}}));
    EXPECT_EQ(d.promptHeader, "stock (étal MCP) :");
    EXPECT_EQ(d.moneyFields, QSet<QString>{"valeur"});

    QByteArray cent20 = "[", textePuis60 = "[\"x\"";
    for (int i = 0; i < 120; ++i)
        cent20 += (i ? "," : "") + QByteArray("{}");
    for (int i = 0; i < 60; ++i)
        textePuis60 += ",{}";
    const ExtractContext ctx{{0, json("{\"data\":{\"liste\":" + cent20 + "]},\"texte\":\"x\"}")}, {1, json(textePuis60 + "]")}};
    const auto lignes = [&](const MCPRowMap &m) { return EtalMaterializer::materialize({m}, ctx).rows.value(m.source).size(); };
    EXPECT_EQ(lignes(carte("a", 0, "data/liste", {nombre})), 50);
    EXPECT_EQ(lignes(carte("a", 1, "", {nombre})), 49);
    EXPECT_EQ(lignes(carte("a", 0, "data", {nombre})), 0);
    EXPECT_EQ(lignes(carte("a", 0, "texte", {nombre})), 0);
    const auto absent = EtalMaterializer::materialize({carte("a", 4, "", {nombre})}, ctx);
    EXPECT_TRUE(absent.rows.isEmpty());
    EXPECT_TRUE(absent.decls.isEmpty());
}

TEST(EtalMaterializer, ConvertsCellsByTheirType)
{
    struct Cas {
        const char *valeur;
        FieldType type;
        RowFormat format;
        std::optional<FieldValue> cellule;
    };
    const Cas cas[] = {
        {R"("12,5")", FieldType::number, RowFormat::none, FieldValue{12.5}},
        {R"("abc")", FieldType::number, RowFormat::none, std::nullopt},
        {"20517", FieldType::number, RowFormat::centimes, FieldValue{205.17}},
        {"true", FieldType::number, RowFormat::none, FieldValue{1.0}},
        {"2", FieldType::boolean, RowFormat::none, FieldValue{true}},
        {R"("0")", FieldType::boolean, RowFormat::none, FieldValue{false}},
        {R"("oui")", FieldType::boolean, RowFormat::none, std::nullopt},
        {"3", FieldType::string, RowFormat::none, FieldValue{QStringLiteral("3")}},
        {"2.5", FieldType::string, RowFormat::none, FieldValue{QStringLiteral("2.5")}},
        {"true", FieldType::string, RowFormat::none, FieldValue{QStringLiteral("oui")}},
        {"[1]", FieldType::number, RowFormat::none, std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.valeur);
        const ExtractContext ctx{{0, json(QByteArray("[{\"x\":{\"v\":") + c.valeur + "}}]")}};
        const auto m = carte("s", 0, "", {{"c", "x/v", c.type, c.format}, {"absent", "y", FieldType::string, RowFormat::none}});
        const auto rows = EtalMaterializer::materialize({m}, ctx).rows.value("s");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].contains("c") ? std::optional(rows[0].value("c")) : std::nullopt, c.cellule);
        EXPECT_FALSE(rows[0].contains("absent"));
    }

    const ExtractContext deux{{0, json("[{\"v\":1}]")}, {1, json("[{\"v\":2},{\"v\":3}]")}};
    const auto m = EtalMaterializer::materialize({carte("s", 0, "", {nombre}), carte("s", 1, "", {nombre})}, deux);
    EXPECT_EQ(m.rows.value("s").size(), 2);
    EXPECT_EQ(m.decls.size(), 2);
}

TEST(CardRecipeBuilder, BuildsAndCarriesRecipes)
{
    const CardSpec spec{"T", {}, {KpisBlock{{KPIItem{"k", "1", Tone::neutral, LocalBinding{SourceID{"crew"}, {}, {}}, {}, {}}}}}};
    const auto sansJSON = CardRecipeBuilder::make("pas de carte", spec, {{"s.t", "{}"}});
    EXPECT_TRUE(sansJSON.rowMaps.isEmpty() && sansJSON.thresholds.isEmpty());
    EXPECT_EQ(sansJSON.intervalSeconds, 300);
    EXPECT_EQ(sansJSON.mcpCalls, (QList<MCPCallSpec>{{"s.t", "{}"}}));
    EXPECT_TRUE(sansJSON.hasLocalBindings);

    const std::pair<const char *, int> periodes[] = {
        {R"({"refreshSeconds":45.7})", 45},
        {R"({"refreshSeconds":"60"})", 300},
        {R"({"refreshSeconds":true})", 1},
        // A period past a day would overflow the refresh timer.
        {R"({"refreshSeconds":1e12})", 86400},
    };
    for (const auto &[texte, attendu] : periodes)
        EXPECT_EQ(CardRecipeBuilder::make(texte, spec, {}).intervalSeconds, attendu) << texte;
    EXPECT_FALSE(CardRecipeBuilder::rawHasInterval(R"({"refreshSeconds":"60"})"));
    EXPECT_TRUE(CardRecipeBuilder::rawHasInterval(R"(x {"refreshSeconds":60})"));

    const auto complete = CardRecipeBuilder::make(
        R"({"rowMaps":[{"source":"paiements","rows":"data","fields":[{"name":"montant","path":"amount","type":"number","format":"centimes"}]}],
            "thresholds":[{"source":"paiements","agg":"sum:montant","op":"gt","value":500}]})",
        spec, {});
    ASSERT_EQ(complete.rowMaps.size(), 1);
    ASSERT_EQ(complete.thresholds.size(), 1);

    const Threshold a{LocalBinding{SourceID{"crew"}, {}, {}}, FilterOp::gt, 1, "A", true, true};
    const Threshold b{LocalBinding{SourceID{"crew"}, {}, {}}, FilterOp::gt, 2, "B", true, true};
    CardRecipe ancienne{{}, {a}, {carte("x", 0, "", {nombre}), carte("y", 0, "", {nombre})}, 600, false, false};
    CardRecipe nouvelle{{{"s.t", "{}"}}, {a, b}, {carte("z", 0, "", {nombre}), carte("w", 0, "", {nombre})}, 300, true, false};
    const auto gardee = CardRecipeBuilder::carryOver(ancienne, nouvelle, false);
    EXPECT_EQ(gardee.thresholds, (QList<Threshold>{a, b}));
    EXPECT_EQ(gardee.intervalSeconds, 600);
    EXPECT_EQ(gardee.rowMaps.size(), 4);
    EXPECT_EQ(gardee.mcpCalls, nouvelle.mcpCalls);
    EXPECT_EQ(CardRecipeBuilder::carryOver(ancienne, nouvelle, true).intervalSeconds, 300);
    EXPECT_EQ(CardRecipeBuilder::carryOver(std::nullopt, nouvelle, false), nouvelle);
}
