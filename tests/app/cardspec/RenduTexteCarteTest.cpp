#include "cardspec/RenduTexteCarte.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

ChartSeries serie(const char *label, const QList<double> &valeurs)
{
    Series s{"résolue", {}, true, {}};
    for (double v : valeurs)
        s.points << SeriesPoint{QDateTime::fromSecsSinceEpoch(0), v};
    return ChartSeries{label, {ResolvedPerDay{}, 7, {}}, s};
}

BarItem barre(double valeur, double max) { return BarItem{"b", valeur, max, {}, {}, {}}; }

} // namespace

TEST(SpecTextRenderer, WritesACardAsPlainText)
{
    const CardSpec ventes{"Ventes", "Mars", {KpisBlock{{KPIItem{"CA", "12 k€", Tone::ok, {}, {}, {}}}}, TextBlock{"Bon mois"}}};
    EXPECT_EQ(SpecTextRenderer::render(ventes), "*Ventes*\n_Mars_\n\n• CA : 12 k€\n\nBon mois");
    EXPECT_EQ(SpecTextRenderer::render(CardSpec{"T", "", {ButtonsBlock{{GenActionButton{"a", "b", Tone::accent, {}}}}}}), "*T*");
    const CardSpec table{"T", {}, {TableBlock{{"A", "B"}, {TableRow{{"1", "2"}, {}, {}, {}}}, {}}}};
    EXPECT_EQ(SpecTextRenderer::render(table), "*T*\n\nA | B\n1 | 2");

    const std::pair<BarItem, const char *> barres[] = {
        {barre(3, 4), "b : ▮▮▮▮▮▮▮▮▯▯ 3"},
        {barre(5, 4), "b : ▮▮▮▮▮▮▮▮▮▮ 5"},
        {barre(1, 0), "b : ▯▯▯▯▯▯▯▯▯▯ 1"},
        {barre(-1, 4), "b : ▯▯▯▯▯▯▯▯▯▯ -1"},
        {barre(2.5, 10), "b : ▮▮▮▯▯▯▯▯▯▯ 2.5"},
        {BarItem{"b", 1, 2, "moitié", {}, {}}, "b : ▮▮▮▮▮▯▯▯▯▯ moitié"},
    };
    for (const auto &[bar, ligne] : barres)
        EXPECT_EQ(SpecTextRenderer::render(CardSpec{"T", {}, {BarsBlock{{bar}}}}), QStringLiteral("*T*\n\n") + QString::fromUtf8(ligne));
}

TEST(SpecTextRenderer, DrawsSeriesAsSparklines)
{
    wxtest::EnFrancais francais;
    const std::pair<ChartSeries, const char *> cas[] = {
        {serie("s", {1, 1, 1}), "s : ▁▁▁ 1 →"},
        {serie("s", {0, 5, 10}), "s : ▁▅█ 10 ↑"},
        {serie("s", {10, 5, 2.25}), "s : █▃▁ 2.2 ↓"},
        {serie("s", {1, 3.0}), "s : ▁█ 3 ↑"},
        {ChartSeries{"Ouverts", {ResolvedPerDay{}, 7, {}}, Series{"x", {}, false, "n"}}, "Ouverts : non disponible"},
        {ChartSeries{"Ouverts", {ResolvedPerDay{}, 7, {}}, {}}, "Ouverts : non disponible"},
    };
    for (const auto &[s, ligne] : cas)
        EXPECT_EQ(SpecTextRenderer::chartLine(s), QString::fromUtf8(ligne));
    const CardSpec graphe{"T", {}, {ChartBlock{"Courbe", ChartKind::line, {serie("a", {1}), serie("b", {2})}}}};
    EXPECT_EQ(SpecTextRenderer::render(graphe), "*T*\n\nCourbe\na : ▁ 1 →\nb : ▁ 2 →");
}

TEST(TableSort, OrdersNumbersThenTexts)
{
    const auto lignes = [](const QStringList &cellules) {
        QList<TableRow> r;
        for (const auto &c : cellules)
            r << TableRow{{c}, {}, {}, {}};
        return r;
    };
    const auto rangs = lignes({"10", "9", "abc", "", "2 €"});
    EXPECT_EQ(TableSort::order(rangs, 0, true), (QList<int>{4, 1, 0, 3, 2}));
    EXPECT_EQ(TableSort::order(rangs, 0, false), (QList<int>{2, 3, 0, 1, 4}));
    EXPECT_EQ(TableSort::order(rangs, std::nullopt, false), (QList<int>{0, 1, 2, 3, 4}));
    const auto egaux = lignes({"b", "a", "b", "Élan", "elan"});
    EXPECT_EQ(TableSort::order(egaux, 0, true), (QList<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(TableSort::order(egaux, 0, false), (QList<int>{3, 4, 0, 2, 1}));
    EXPECT_EQ(TableSort::order(lignes({"3", "1"}), 2, true), (QList<int>{0, 1}));

    const std::pair<const char *, std::optional<double>> nombres[] = {
        {"48 213,55 €", 48213.55}, {"-3,2 %", -3.2}, {"1,234.5", std::nullopt}, {"N/A", std::nullopt},
        {" $ ", std::nullopt},     {"nan", std::nullopt},  {"0x1A", std::nullopt}, {"inf", std::nullopt},
        {"1e3", 1000.0},           {".5 %", 0.5}};
    for (const auto &[texte, attendu] : nombres)
        EXPECT_EQ(TableSort::numericValue(QString::fromUtf8(texte)), attendu) << texte;
}

TEST(IdentiteBlocs, NamesBlocksByTheirContent)
{
    const CardBlock kpis = KpisBlock{{KPIItem{"a", "1", Tone::neutral, {}, {}, {}}}};
    const CardSpec spec{"T", {}, {kpis, TextBlock{"x"}, kpis}};
    const auto ids = IdentiteBlocs::identifiedBlocks(spec);
    ASSERT_EQ(ids.size(), 3);
    const QString h = ids[0].first.section('-', 0, 0);
    EXPECT_EQ(ids[0].first, h + "-0");
    EXPECT_EQ(ids[2].first, h + "-1");
    EXPECT_NE(ids[1].first.section('-', 0, 0), h);
    EXPECT_EQ(IdentiteBlocs::identifiedBlocks(spec), ids);

    // A resolved series is content too.
    auto resolu = spec;
    std::get<KpisBlock>(resolu.blocks[0]).items[0].sparkResolved = Series{"s", {}, true, {}};
    EXPECT_NE(IdentiteBlocs::identifiedBlocks(resolu)[0].first, ids[0].first);
}
