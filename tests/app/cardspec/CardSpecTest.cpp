#include "cardspec/CardSpec.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

LocalBinding compte(const char *source) { return LocalBinding{SourceID{QString::fromUtf8(source)}, {}, {}}; }
SouteBinding colonne() { return SouteBinding{{}, std::nullopt, QStringLiteral("montant"), SouteAgg::sum}; }

} // namespace

TEST(CardSpec, ComparesEveryFieldAndEveryCase)
{
    const CardSpec vide{QStringLiteral("T"), std::nullopt, {}};
    EXPECT_EQ(vide, (CardSpec{QStringLiteral("T"), std::nullopt, {}}));
    EXPECT_NE(vide, (CardSpec{QStringLiteral("T"), QString(), {}}));

    KPIItem figure{QStringLiteral("a"), QStringLiteral("1"), Tone::neutral, {}, {}, {}};
    KPIItem resolue = figure;
    resolue.sparkResolved = Series{QStringLiteral("s"), {}, true, {}};
    EXPECT_NE(figure, resolue);

    TableBlock table{{QStringLiteral("c")}, {}, {}};
    TableBlock liee = table;
    liee.binding = TableBinding{SourceID{QStringLiteral("crew")}, {}, {QStringLiteral("agent")}, {}, true, 8, {}, {}, {}};
    EXPECT_NE(CardBlock{table}, CardBlock{liee});

    EXPECT_NE(CardBlock{BarsBlock{}}, CardBlock{KpisBlock{}});
    EXPECT_EQ((BarItem{QStringLiteral("b"), 0.0, 1, {}, {}, {}}), (BarItem{QStringLiteral("b"), -0.0, 1, {}, {}, {}}));
}

TEST(CardSpec, RawTextsAreExactAndCasesListedInOrder)
{
    EXPECT_EQ(toneFromRaw(QStringLiteral("danger")), Tone::danger);
    EXPECT_EQ(toneFromRaw(QStringLiteral("Danger")), std::nullopt);
    EXPECT_EQ(allChartKinds(), (QList<ChartKind>{ChartKind::line, ChartKind::area, ChartKind::bars}));
    QStringList verbes;
    for (auto v : allVerbs())
        verbes << toRaw(v);
    EXPECT_EQ(verbes, (QStringList{"mission", "linearComment", "linearState", "open", "mcp"}));
    EXPECT_EQ(verbFromRaw(QStringLiteral("linearState")), GenAction::Verb::linearState);
}

TEST(CardSpec, TellsWhichDataARefreshNeeds)
{
    const auto table = TableBlock{{QStringLiteral("c")}, {},
                                  TableBinding{SourceID{QStringLiteral("ventes")}, {}, {QStringLiteral("x")}, {}, true, 8, {}, {}, {}}};
    const auto figure = [](ValueBinding b) { return KpisBlock{{KPIItem{"k", "1", Tone::neutral, b, {}, {}}}}; };
    struct Cas {
        const char *nom;
        QList<CardBlock> blocs;
        bool locale;
        bool soute;
    };
    const Cas cas[] = {
        {"table on a declared source", {table}, true, false},
        {"extract figure", {figure(ExtractBinding{QStringLiteral("appel#0/x"), RowFormat::none})}, false, false},
        {"local figure", {figure(compte("crew"))}, true, false},
        {"soute value, local max", {BarsBlock{{BarItem{"b", 1, 2, {}, colonne(), compte("crew")}}}}, true, true},
        {"text and chart only",
         {TextBlock{"t"}, ChartBlock{{}, ChartKind::line, {ChartSeries{"s", SeriesBinding{ResolvedPerDay{}, 7, {}}, {}}}}},
         false, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const CardSpec spec{QStringLiteral("T"), {}, c.blocs};
        EXPECT_EQ(spec.hasLocalBindings(), c.locale);
        EXPECT_EQ(spec.hasSouteBindings(), c.soute);
    }
}

TEST(SourceCatalog, LooksSourcesUpByTheirExactName)
{
    const auto &builtin = SourceCatalog::builtin();
    EXPECT_FALSE(BindingWhitelist::isDeclared(SourceID{QStringLiteral("Crew")}, builtin));
    EXPECT_TRUE(BindingWhitelist::isDeclared(SourceID{QStringLiteral("crew")}, builtin));
    const auto linear = BindingWhitelist::fields(SourceID{QStringLiteral("linear")}, builtin);
    EXPECT_EQ(linear.size(), 5);
    EXPECT_EQ(linear.value(QStringLiteral("priority")), FieldType::number);
    EXPECT_TRUE(BindingWhitelist::fields(SourceID{QStringLiteral("absent")}, builtin).isEmpty());

    const SourceDecl premier{SourceID{"x"}, {{"a", FieldType::number}}, "", "", {}};
    const SourceDecl second{SourceID{"x"}, {{"b", FieldType::string}}, "", "", {}};
    EXPECT_EQ(BindingWhitelist::fields(SourceID{"x"}, {premier, second}).keys(), QStringList{"a"});
}

TEST(FieldValue, WritesCellsAsABoundTableShowsThem)
{
    const std::pair<FieldValue, const char *> cas[] = {
        {{-4.0}, "-4"},     {{12.3}, "12.30"}, {{3.0}, "3"},     {{2.5}, "2.50"}, {{2.675}, "2.67"}, {{0.125}, "0.12"},
        {{false}, "non"},   {{true}, "oui"},   {{QStringLiteral("x")}, "x"},
        {{std::numeric_limits<double>::infinity()}, "inf"},
    };
    for (const auto &[valeur, texte] : cas)
        EXPECT_EQ(valeur.asString(), QString::fromUtf8(texte));
}
