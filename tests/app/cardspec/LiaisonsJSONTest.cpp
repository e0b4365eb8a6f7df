#include "cardspec/CardSpecJSON.h"
#include "cardspec/LiaisonsJSON.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QJsonValue jsonLiaison(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray("[") + texte + "]").array().at(0);
}

const SourceCatalogue &builtin() { return SourceCatalog::builtin(); }

LocalBinding compteCrew(QList<FilterClause> filtre = {}) { return LocalBinding{SourceID{"crew"}, filtre, {}}; }

} // namespace

TEST(BindingParser, ReadsValueBindingsAgainstTheWhitelist)
{
    struct Cas {
        const char *json;
        std::optional<ValueBinding> attendu;
    };
    const Cas cas[] = {
        {R"({"source":"Crew","agg":"count"})", compteCrew()},
        {R"({"source":" crew","agg":"count"})", std::nullopt},
        {R"({"source":"crew"})", compteCrew()},
        {R"({"source":"crew","agg":" COUNT "})", compteCrew()},
        {R"({"source":"crew","agg":"sum:lignes"})", LocalBinding{SourceID{"crew"}, {}, {BindingAgg::Kind::sum, "lignes"}}},
        {R"({"source":"crew","agg":"MAX:lignes"})", LocalBinding{SourceID{"crew"}, {}, {BindingAgg::Kind::max, "lignes"}}},
        {R"({"source":"crew","agg":"sum:role"})", std::nullopt},
        {R"({"source":"crew","agg":"sum:Lignes"})", std::nullopt},
        {R"({"source":"crew","agg":"avg:lignes"})", std::nullopt},
        {R"({"source":"crew","agg":"sum"})", std::nullopt},
        {R"({"extract":"appel#0/data","source":"crew"})", ExtractBinding{"appel#0/data", RowFormat::none}},
        {R"({"extract":"appel#0/a","format":"CENTIMES"})", ExtractBinding{"appel#0/a", RowFormat::centimes}},
        {R"({"extract":"","source":"crew"})", compteCrew()},
        {R"({"source":"crew","filter":{"statut":"en cours","lignes":{"gte":3,"lte":10}}})",
         compteCrew({{"lignes", FilterOp::lte, {10.0}}, {"statut", FilterOp::eq, {QStringLiteral("en cours")}}})},
        {R"({"source":"crew","filter":{"lignes":{"between":3}}})", std::nullopt},
        {R"({"source":"crew","filter":{"inconnu":1}})", std::nullopt},
        {R"({"source":"crew","filter":{"lignes":null}})", std::nullopt},
        {R"({"source":"crew","filter":[]})", compteCrew()},
        {R"({"source":"crew","filter":"x"})", compteCrew()},
        {R"({"soute":{"column":"Total"}})", SouteBinding{"", std::nullopt, "Total", SouteAgg::sum}},
        {R"({"soute":{"colonne":3,"column":"Total","agg":"MOYENNE"}})", SouteBinding{"", std::nullopt, "Total", SouteAgg::sum}},
        {R"({"soute":{"colonne":" Total ","agg":"Max","fichier":" c.xlsx ","feuille":"  "}})",
         SouteBinding{"c.xlsx", std::nullopt, "Total", SouteAgg::max}},
        {R"({"soute":{"colonne":"x","feuille":" Mars "}})", SouteBinding{"", "Mars", "x", SouteAgg::sum}},
        {R"({"soute":{"colonne":"  "}})", std::nullopt},
        {R"("crew")", std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.json);
        const auto lu = BindingParser::value(jsonLiaison(c.json), builtin());
        EXPECT_EQ(lu, c.attendu);
        if (lu) {
            EXPECT_EQ(BindingParser::value(BindingEncoder::value(*lu), builtin()), lu);
        }
    }
}

TEST(BindingParser, ReadsTableBindings)
{
    struct Cas {
        const char *json;
        int colonnes;
        std::optional<QStringList> champs;
        std::optional<QString> tri;
        bool descendant;
        int limite;
    };
    const Cas cas[] = {
        {R"({"source":"crew","fields":["agent","role","statut","lignes"]})", 2, QStringList{"agent", "role"}, {}, true, 8},
        {R"({"source":"crew","fields":["agent","role"]})", 0, QStringList{"agent"}, {}, true, 8},
        {R"({"source":"crew","fields":["agent"],"sort":"age","sortDescending":false,"limit":8.5})", 1,
         QStringList{"agent"}, {}, false, 8},
        {R"({"source":"crew","fields":["agent"],"sort":"lignes","limit":3})", 1, QStringList{"agent"}, "lignes", true, 3},
        {R"({"source":"crew","fields":["age"]})", 1, std::nullopt, {}, true, 8},
        {R"({"source":"crew","fields":[]})", 1, std::nullopt, {}, true, 8},
        {R"({"source":"crew","fields":["agent"],"filter":{"x":1}})", 1, std::nullopt, {}, true, 8},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.json);
        const auto lu = BindingParser::table(jsonLiaison(c.json), c.colonnes, builtin());
        ASSERT_EQ(lu.has_value(), c.champs.has_value());
        if (!lu)
            continue;
        EXPECT_EQ(lu->fields, *c.champs);
        EXPECT_EQ(lu->sort, c.tri);
        EXPECT_EQ(lu->sortDescending, c.descendant);
        EXPECT_EQ(lu->limit, c.limite);
        EXPECT_EQ(BindingParser::table(BindingEncoder::table(*lu), 4, builtin()), lu);
    }
    const auto avecAction = BindingParser::table(
        jsonLiaison(
            R"({"source":"linear","fields":["identifier"],"rowActionLabel":"Voir","rowActionIntent":"ouvre {identifier}",
                 "rowAction":{"verb":"linearState","issueId":"{identifier}","state":"Done"},"filter":{"priority":{"lt":3}}})"),
        1, builtin());
    ASSERT_TRUE(avecAction && avecAction->rowAction);
    EXPECT_EQ(BindingParser::table(BindingEncoder::table(*avecAction), 1, builtin()), avecAction);
}

TEST(BindingParser, ReadsThresholds)
{
    const Threshold cinqVIP{compteCrew({{"statut", FilterOp::eq, {QStringLiteral("en cours")}}}), FilterOp::gt, 5,
                            "Plus de 5 VIP", true, true};
    struct Cas {
        const char *json;
        std::optional<Threshold> attendu;
    };
    const Cas cas[] = {
        {R"({"when":{"source":"crew","filter":{"statut":"en cours"},"agg":"count","op":"gt","value":5},"message":"Plus de 5 VIP","say":true,"once":"perCrossing"})",
         cinqVIP},
        {R"({"source":"crew","filter":{"statut":"en cours"},"op":"gt","value":5,"message":"Plus de 5 VIP"})", cinqVIP},
        {R"({"source":"crew","op":"GTE","value":2,"once":"Always","say":false})",
         Threshold{compteCrew(), FilterOp::gte, 2, "Seuil franchi", false, true}},
        {R"({"source":"crew","value":2,"once":"always","message":""})", Threshold{compteCrew(), FilterOp::gt, 2, "", true, false}},
        {R"({"when":{"binding":{"soute":{"colonne":"Total","agg":"max"}},"op":"lt","value":1}})",
         Threshold{SouteBinding{"", {}, "Total", SouteAgg::max}, FilterOp::lt, 1, "Seuil franchi", true, true}},
        {R"({"source":"crew","op":"ne","value":5})", std::nullopt},
        {R"({"source":"crew","value":"5"})", std::nullopt},
        {R"({"source":"inconnue","value":5})", std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(BindingParser::threshold(jsonLiaison(c.json), builtin()), c.attendu);
    }
}

TEST(BindingParser, ReadsRowMapsAndKeepsTheirNamesNameable)
{
    const auto premiers = [](const char *texte) {
        QStringList noms;
        for (const auto &m : BindingParser::rowMaps(jsonLiaison(texte), builtin()))
            noms << m.source + ":" + QString::number(m.fields.size()) + ":" + QString::number(m.call);
        return noms;
    };
    const std::pair<const char *, QStringList> cas[] = {
        {R"([{"source":"a","fields":[{"name":"x","path":"x"}]},{"source":"b","fields":[{"name":"x","path":"x"}]},
            {"source":"c","fields":[{"name":"x","path":"x"}]}])", {"a:1:0", "b:1:0"}},
        {R"([{"source":"Ventes","fields":[{"name":"x","path":"x"}]},{"source":"ventes","call":1,"fields":[{"name":"x","path":"x"}]}])",
         {"ventes:1:0"}},
        {R"([{"source":"Linear","fields":[{"name":"x","path":"x"}]}])", {}},
        {R"([{"source":"p","fields":[{"name":"montant","path":"a"},{"name":"montant","path":"b"}]}])", {}},
        {R"([{"source":"p","call":1.9,"fields":[{"name":"a","path":"a"},{"name":"b","path":"b"},{"name":"c","path":"c"},
            {"name":"d","path":"d"},{"name":"e","path":"e"},{"name":"f","path":"f"},{"name":"g","path":"g"},{"name":"h","path":"h"}]}])",
         {"p:6:1"}},
        {R"([{"source":"p","fields":[{"name":"a","path":"a"},{"name":"b","path":"b"},{"name":"c","path":"c"},
            {"name":"d","path":"d"},{"name":"e","path":"e"},{"name":"f","path":"f"},{"name":"g","path":"g"},{"name":"g","path":"h"}]}])",
         {}},
        {R"([{"source":"p","call":"1","fields":[{"name":" a ","path":""},{"name":"b","path":" b "}]}])", {"p:1:0"}},
        {R"({"source":"p"})", {}},
    };
    for (const auto &[texte, attendu] : cas) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(premiers(texte), attendu);
    }

    // A capitalised name is kept lower-cased, so a binding (whose source is lower-cased) finds it.
    const auto cartes = BindingParser::rowMaps(
        jsonLiaison(
            R"([{"source":"Paiements","rows":" data ","fields":[{"name":"montant","path":"amount","type":"NUMBER","format":"centimes"}]}])"),
        builtin());
    ASSERT_EQ(cartes.size(), 1);
    EXPECT_EQ(cartes[0], (MCPRowMap{"paiements", 0, "data", {{"montant", "amount", FieldType::number, RowFormat::centimes}}}));
    SourceCatalogue catalogue = builtin();
    catalogue << SourceDecl{SourceID{"paiements"}, {{"montant", FieldType::number}}, "", "", {}};
    EXPECT_TRUE(BindingParser::value(jsonLiaison(R"({"source":"Paiements","agg":"sum:montant"})"), catalogue)
                    .has_value());
}

TEST(SavedCardTexts, RoundTripThresholdsAndRowMaps)
{
    SourceCatalogue catalogue = builtin();
    catalogue << SourceDecl{SourceID{"ventes"}, {{"total", FieldType::number}, {"ok", FieldType::boolean}}, "", "", {}};
    const QList<Threshold> seuils{
        {LocalBinding{SourceID{"ventes"}, {{"ok", FilterOp::eq, {true}}}, {BindingAgg::Kind::sum, "total"}}, FilterOp::lte,
         12.5, "Ventes basses", false, false},
        {ExtractBinding{"appel#0/data/0/amount", RowFormat::euros}, FilterOp::gt, 100, "Seuil franchi", true, true},
        {SouteBinding{"c.xlsx", "Mars", "Total", SouteAgg::count}, FilterOp::eq, 3, "x", true, true},
    };
    const QString texte = ThresholdCodec::encode(seuils);
    EXPECT_FALSE(texte.contains('\n'));
    EXPECT_EQ(ThresholdCodec::decode(texte, catalogue), seuils);
    EXPECT_TRUE(ThresholdCodec::decode(texte, builtin()).size() == 2);
    EXPECT_TRUE(ThresholdCodec::decode(std::nullopt, catalogue).isEmpty());
    EXPECT_TRUE(ThresholdCodec::decode(QStringLiteral("pas du json"), catalogue).isEmpty());

    const QList<MCPRowMap> cartes{{"ventes", 1, "data/items", {{"total", "amount", FieldType::number, RowFormat::centimes},
                                                               {"ok", "paid", FieldType::boolean, RowFormat::none}}}};
    EXPECT_EQ(MCPRowMapCodec::decode(MCPRowMapCodec::encode(cartes)), cartes);
    EXPECT_TRUE(MCPRowMapCodec::decode(QStringLiteral("{")).isEmpty());

    EXPECT_EQ(BindingEncoder::value(compteCrew()), (QJsonObject{{"source", "crew"}, {"agg", "count"}}));
    EXPECT_EQ(BindingEncoder::value(ExtractBinding{"p", RowFormat::none}), (QJsonObject{{"extract", "p"}}));
    const MCPCallSpec appel{"stripe.list", R"({"limit":3})"};
    EXPECT_EQ(BindingParser::mcpCall(BindingEncoder::mcpCall(appel)), appel);
    EXPECT_EQ(BindingParser::mcpCall(jsonLiaison(R"({"tool":"x"})")), std::nullopt);
}
