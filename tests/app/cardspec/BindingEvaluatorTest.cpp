#include "cardspec/BindingEvaluator.h"
#include "cardspec/LiaisonsJSON.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QJsonValue json(const char *texte) { return QJsonDocument::fromJson(QByteArray("[") + texte + "]").array().at(0); }

FieldValue t(const char *s) { return FieldValue{QString::fromUtf8(s)}; }
FieldValue n(double d) { return FieldValue{d}; }
FieldValue b(bool v) { return FieldValue{v}; }

// A crew of three, four issues, two resolved cases, and a declared source.
InstrumentSnapshot instantane()
{
    InstrumentSnapshot s;
    s.rows["crew"] = {
        {{"agent", t("Codeur")}, {"role", t("Code")}, {"statut", t("en cours")}, {"lignes", n(12)}, {"attend", b(false)}},
        {{"agent", t("Chef")}, {"role", t("Mission")}, {"statut", t("En cours")}, {"lignes", n(1.5)}, {"attend", b(true)}},
        {{"agent", t("Scribe")}, {"role", t("Mémoire")}, {"statut", t("en veille")}, {"lignes", n(1)}, {"attend", b(false)}},
    };
    s.rows["linear"] = {
        {{"identifier", t("KTR-1")}, {"title", t("Panne\nsur « prod »")}, {"state", t("Done")}, {"priority", n(2)}},
        {{"identifier", t("KTR-2")}, {"title", t("b")}, {"state", t("Todo")}, {"assignee", t("Léa")}, {"priority", n(1)}},
        {{"identifier", t("KTR-3")}, {"title", t("c")}, {"state", t("Todo")}, {"priority", n(2)}},
        {{"identifier", t("KTR-4")}, {"title", t("d")}, {"state", t("done")}, {"priority", n(0)}},
    };
    s.rows["memoire"] = {
        {{"customer", t("ACME")}, {"canal", t("mail")}, {"resolution", t("remboursé")}, {"days", n(3)}},
        {{"customer", t("Bolt")}, {"canal", t("tel")}, {"resolution", t("réparé")}, {"days", n(10)}},
    };
    s.rows["stock"] = {{{"dispo", t("12,5")}, {"seuil", n(20)}}, {{"dispo", t("1 234")}, {"seuil", n(2)}},
                       {{"dispo", n(30)}, {"seuil", n(20)}}};
    s.rows["texte"] = s.rows["stock"];
    return s;
}

SourceCatalogue catalogue()
{
    SourceCatalogue c = SourceCatalog::builtin();
    c << SourceDecl{SourceID{"stock"}, {{"dispo", FieldType::number}, {"seuil", FieldType::number}}, "", "", {}};
    c << SourceDecl{SourceID{"texte"}, {{"dispo", FieldType::number}, {"seuil", FieldType::string}}, "", "", {}};
    return c;
}

std::optional<QString> valeur(const char *liaison, const ExtractContext &contexte = {}, bool *manque = nullptr)
{
    const auto b = BindingParser::value(json(liaison), catalogue());
    EXPECT_TRUE(b) << liaison;
    return b ? BindingEvaluator::resolveValue(*b, instantane(), contexte, catalogue(), manque) : std::nullopt;
}

const ExtractContext paiements{
    {0, json(R"({"data":[{"amount":20517,"label":"abc","ok":true,"frac":0.5,"objet":{}}],"items":[1,2,3],"0":"zéro"})")}};

} // namespace

TEST(JSONPathBounded, ParsesAndWalksBoundedPaths)
{
    using C = JSONPathBounded::Chemin;
    const std::pair<const char *, std::optional<C>> chemins[] = {
        {"appel#2/items/0/price", C{2, {"items", "0", "price"}}},
        {"#0", C{0, {}}},
        {"x#+1/a", C{1, {"a"}}},
        {"appel#0//data/", C{0, {"data"}}},
        {"appel#-1/a", std::nullopt},
        {"appel#a/0", std::nullopt},
        {"appel#", std::nullopt},
        {"appel/0", std::nullopt},
        {"appel#99999999999999999999", std::nullopt},
    };
    for (const auto &[texte, attendu] : chemins)
        EXPECT_EQ(JSONPathBounded::parse(texte), attendu) << texte;

    const QJsonValue racine = paiements.value(0);
    const std::pair<QStringList, std::optional<QString>> descentes[] = {
        {{"items", "3"}, std::nullopt},
        {{"items", "01"}, "2"},
        {{"0"}, "zéro"},
        {{"data", "0", "ok"}, "oui"},
        {{"data", "0", "frac"}, "0.5"},
        {{"data", "0", "amount"}, "20517"},
        {{"data", "0", "objet"}, std::nullopt},
        {{"data", "amount"}, std::nullopt},
    };
    for (const auto &[segments, attendu] : descentes) {
        const auto v = JSONPathBounded::descend(racine, segments);
        EXPECT_EQ(v ? JSONPathBounded::stringify(*v) : std::nullopt, attendu) << segments.join('/').toStdString();
    }
    EXPECT_EQ(JSONPathBounded::stringify(QJsonValue(1e-05)), "1e-05");
}

TEST(BindingEvaluator, ResolvesValuesFromRowsAndCallResults)
{
    const std::pair<const char *, std::optional<QString>> cas[] = {
        {R"({"source":"crew","filter":{"statut":"En Cours"},"agg":"count"})", "2"},
        {R"({"source":"crew","filter":{"attend":true}})", "1"},
        {R"({"source":"crew","agg":"sum:lignes","filter":{"lignes":{"lt":5}}})", "2.50"},
        {R"({"source":"crew","agg":"max:lignes"})", "12"},
        {R"({"source":"crew","agg":"min:lignes","filter":{"statut":"absent"}})", "0"},
        {R"({"source":"linear","filter":{"state":"done"}})", "2"},
        {R"({"source":"linear","filter":{"priority":true}})", "3"},
        {R"({"source":"linear","filter":{"state":true}})", "0"},
        {R"({"source":"memoire","agg":"sum:days","filter":{"days":{"gte":"3,5"}}})", "10"},
        {R"({"source":"stock","filter":{"dispo":{"lte":"seuil"}}})", "1"},
        {R"({"source":"stock","filter":{"dispo":{"gt":12}}})", "2"},
        {R"({"source":"texte","filter":{"dispo":{"lte":"seuil"}}})", "0"},
        {R"({"extract":"appel#0/data/0/amount","format":"centimes"})", "205.17"},
        {R"({"extract":"appel#0/data/0/label","format":"centimes"})", "abc"},
        {R"({"extract":"appel#0/data/0/amount","format":"euros"})", "20517"},
        {R"({"soute":{"colonne":"Total"}})", std::nullopt},
    };
    for (const auto &[liaison, attendu] : cas)
        EXPECT_EQ(valeur(liaison, paiements), attendu) << liaison;

    // An undeclared filter field gives no value, even for a count.
    InstrumentSnapshot vide;
    const LocalBinding inconnu{SourceID{"crew"}, {{"age", FilterOp::eq, {1.0}}}, {}};
    EXPECT_EQ(BindingEvaluator::resolveValue(inconnu, instantane(), {}, catalogue()), std::nullopt);
    EXPECT_EQ(BindingEvaluator::resolveValue(LocalBinding{SourceID{"crew"}, {}, {}}, vide, {}, catalogue()), "0");
    EXPECT_EQ(BindingEvaluator::format(-0.0), "0");
    EXPECT_EQ(BindingEvaluator::format(3.0), "3");
}

TEST(BindingEvaluator, FillsACardAndSaysWhenAnExtractFoundNothing)
{
    const CardSpec spec{
        "T",
        {},
        {KpisBlock{{KPIItem{"Montant", "?", Tone::neutral, ExtractBinding{"appel#0/data/0/amount", RowFormat::centimes}, {}, {}},
                    KPIItem{"Actifs", "?", Tone::ok, LocalBinding{SourceID{"crew"}, {}, {}}, {}, {}}}},
         BarsBlock{{BarItem{"a", 0, 1, {}, LocalBinding{SourceID{"stock"}, {}, {BindingAgg::Kind::max, "dispo"}},
                            LocalBinding{SourceID{"crew"}, {{"statut", FilterOp::eq, {QStringLiteral("absent")}}}, {}}},
                    BarItem{"b", 0, 1, "12 k€", ExtractBinding{"appel#0/data/0/label", RowFormat::none},
                            ExtractBinding{"appel#0/items/2", RowFormat::none}},
                    BarItem{"c", 0, 1, {}, ExtractBinding{"appel#0/frac", RowFormat::none}, {}}}},
         TextBlock{"x"}}};
    const auto r = BindingEvaluator::evaluate(spec, instantane(), paiements, catalogue());
    const auto &kpis = std::get<KpisBlock>(r.spec.blocks[0]).items;
    EXPECT_EQ(kpis[0].value, "205.17");
    EXPECT_EQ(kpis[1].value, "3");
    const auto &bars = std::get<BarsBlock>(r.spec.blocks[1]).items;
    EXPECT_EQ(bars[0].value, 30);
    EXPECT_EQ(bars[0].display, "30");
    EXPECT_EQ(bars[0].max, 1); // a maximum of "0" is never taken
    EXPECT_EQ(bars[1].value, 0); // "abc" is no number
    EXPECT_EQ(bars[1].max, 3);
    EXPECT_EQ(bars[1].display, "12 k€");
    EXPECT_TRUE(r.extractMissing); // "appel#0/frac" leads nowhere
    EXPECT_EQ(r.spec.blocks[2], spec.blocks[2]);

    const auto sansAppel = BindingEvaluator::evaluate(spec, instantane(), {}, catalogue());
    EXPECT_EQ(std::get<KpisBlock>(sansAppel.spec.blocks[0]).items[0].value, "?");
    const CardSpec local{"T", {}, {KpisBlock{{kpis[1]}}}};
    EXPECT_FALSE(BindingEvaluator::evaluate(local, instantane(), {}, catalogue()).extractMissing);

    CardSpec virgule{"T", {}, {BarsBlock{{BarItem{"d", 0, 1, {}, ExtractBinding{"appel#0/v", RowFormat::none}, {}}}}}};
    const auto r2 = BindingEvaluator::evaluate(virgule, {}, {{0, json(R"({"v":"12,5"})")}}, catalogue());
    EXPECT_EQ(std::get<BarsBlock>(r2.spec.blocks[0]).items[0].value, 12.5);
    EXPECT_EQ(std::get<BarsBlock>(r2.spec.blocks[0]).items[0].display, "12,5");
}

TEST(BindingEvaluator, CardQuestions)
{
    const CardSpec table{"T", {}, {TableBlock{{"a"}, {}, TableBinding{SourceID{"linear"}, {}, {"identifier"}, {}, true, 8, {}, {}, {}}}}};
    const CardSpec stock{"T", {}, {KpisBlock{{KPIItem{"s", "1", Tone::neutral, LocalBinding{SourceID{"stock"}, {}, {}}, {}, {}}}}}};
    const QList<MCPRowMap> cartes{{"stock", 0, "", {{"dispo", "d", FieldType::number, RowFormat::none}}}};
    EXPECT_FALSE(CardQuestions::hasEtalBindings(table, cartes));
    EXPECT_TRUE(CardQuestions::hasEtalBindings(stock, cartes));
    EXPECT_FALSE(CardQuestions::hasEtalBindings(stock, {}));
    EXPECT_EQ(CardQuestions::boundSourceIDs(table), QSet<QString>{"linear"});
    EXPECT_FALSE(CardQuestions::hasExtractBindings(stock));
}

TEST(BoundTable, BuildsRowsFromASource)
{
    const auto resoudre = [](const char *liaison, int colonnes = 2) {
        const auto b = BindingParser::table(json(liaison), colonnes, catalogue());
        EXPECT_TRUE(b) << liaison;
        const TableBlock t{QStringList(colonnes, "c"), {}, b};
        return BindingEvaluator::resolveTable(t, *b, instantane(), catalogue()).rows;
    };
    const auto premieres = [&](const char *liaison) {
        QStringList cellules;
        for (const auto &r : resoudre(liaison))
            cellules << r.cells.join('|');
        return cellules;
    };
    EXPECT_EQ(premieres(R"({"source":"linear","fields":["identifier","assignee"],"limit":0})"), QStringList{"KTR-1|"});
    EXPECT_EQ(premieres(R"({"source":"linear","fields":["identifier"],"sort":"priority"})"),
              (QStringList{"KTR-1", "KTR-3", "KTR-2", "KTR-4"}));
    EXPECT_EQ(premieres(R"({"source":"linear","fields":["identifier"],"sort":"title","sortDescending":false,"limit":3})"),
              (QStringList{"KTR-1", "KTR-2", "KTR-3"}));
    EXPECT_EQ(premieres(R"({"source":"crew","fields":["agent"],"sort":"lignes","sortDescending":false})"),
              (QStringList{"Scribe", "Chef", "Codeur"}));

    const auto lignes = resoudre(R"({"source":"linear","fields":["identifier"],"rowActionLabel":"Voir {identifier}",
        "rowActionIntent":"commente {identifier} : {title} ({priority}) {inconnu}",
        "rowAction":{"verb":"linearComment","issueId":"{identifier}","text":"vu {title}"}})");
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_EQ(lignes[0].actionLabel, "Voir {identifier}");
    // A title with a line break stays on the one line of the submitted request.
    EXPECT_EQ(lignes[0].actionIntent, "commente KTR-1 : Panne sur « prod » (2) {inconnu}");
    EXPECT_EQ(lignes[1].action->issueId, "KTR-2");
    EXPECT_EQ(lignes[0].action->text, "vu Panne sur « prod »");

    const auto sansId = resoudre(R"({"source":"linear","fields":["identifier"],"rowAction":{"verb":"linearComment","issueId":"{id}"}})");
    EXPECT_FALSE(sansId[0].action.has_value());
    const auto mcp = resoudre(R"({"source":"linear","fields":["identifier"],"rowAction":{"verb":"mcp","tool":"s.t","argsJSON":"{}"}})");
    EXPECT_FALSE(mcp[0].action.has_value());

    // A filter on an undeclared field leaves the composer's rows.
    const TableBlock compose{{"a"}, {TableRow{{"x"}, {}, {}, {}}}, {}};
    const TableBinding faux{SourceID{"linear"}, {{"age", FilterOp::eq, {1.0}}}, {"identifier"}, {}, true, 8, {}, {}, {}};
    EXPECT_EQ(BindingEvaluator::resolveTable(compose, faux, instantane(), catalogue()), compose);
    EXPECT_EQ(BindingEvaluator::fillPlaceholders("{a}{b}", {{"a", t("{b}")}, {"b", b(true)}}), "{b}oui");
    EXPECT_EQ(BindingEvaluator::fillPlaceholders("{p}", {{"p", n(2.5)}}), "2.50");
}
