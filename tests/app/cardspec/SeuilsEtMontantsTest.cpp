#include "cardspec/MoneyDisplay.h"
#include "cardspec/ThresholdEngine.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// A value read from call 0's "v", as a refresh would hand it over.
ExtractContext appel(const QJsonValue &v) { return {{0, QJsonObject{{"v", v}}}}; }

Threshold surV(FilterOp op, double valeur, bool once, RowFormat format = RowFormat::none)
{
    return Threshold{ExtractBinding{"appel#0/v", format}, op, valeur, "Seuil franchi", true, once};
}

// The values at which a threshold fires over successive passes.
QList<double> tirs(const Threshold &t, const QList<std::optional<double>> &valeurs)
{
    QList<bool> armes;
    QList<double> feux;
    for (const auto &v : valeurs) {
        const auto pass = ThresholdEngine::evaluate({t}, {}, v ? appel(*v) : ExtractContext{}, armes, {});
        armes = pass.armed;
        if (!pass.fired.isEmpty())
            feux << *v;
    }
    return feux;
}

const QString fine(QChar(0x202F));
QString euros(const char *texte) { return QString::fromUtf8(texte).replace(' ', fine); }

} // namespace

TEST(ThresholdEngine, FiresOncePerCrossingOrAtEveryPass)
{
    EXPECT_EQ(tirs(surV(FilterOp::gt, 100, true), {90, 120, 130, 95, 110}), (QList<double>{120, 110}));
    EXPECT_EQ(tirs(surV(FilterOp::gt, 100, false), {90, 120, 130, 95, 110}), (QList<double>{120, 130, 110}));
    // A missing value keeps the flag: no second alert while the value never went back below.
    EXPECT_EQ(tirs(surV(FilterOp::gt, 100, true), {120, std::nullopt, std::nullopt, 130}), (QList<double>{120}));
    EXPECT_EQ(tirs(surV(FilterOp::eq, 0.3, false), {0.1 + 0.2}), QList<double>{});
    EXPECT_EQ(tirs(surV(FilterOp::eq, 3, false), {3}), QList<double>{3});
}

TEST(ThresholdEngine, KeepsOneFlagPerThresholdAndReadsValuesAsBound)
{
    const auto trois = ThresholdEngine::evaluate({surV(FilterOp::gt, 1, true), surV(FilterOp::gt, 5, true), surV(FilterOp::lt, 5, true)},
                                                 {}, appel(3), {false}, {});
    EXPECT_EQ(trois.armed, (QList<bool>{false, true, false}));
    EXPECT_EQ(trois.fired, (QList<Threshold>{surV(FilterOp::lt, 5, true)}));
    EXPECT_EQ(ThresholdEngine::evaluate({surV(FilterOp::gt, 1, true)}, {}, appel(0), {false, false, false}, {}).armed,
              QList<bool>{true});
    EXPECT_EQ(ThresholdEngine::evaluate({}, {}, {}, {true}, {}), ThresholdEngine::Pass{});

    // "12 €" is no number: skipped, flag untouched.
    EXPECT_EQ(ThresholdEngine::evaluate({surV(FilterOp::gt, 1, true)}, {}, appel("12 €"), {false}, {}).armed, QList<bool>{false});
    // Cents are compared in euros: 120.5 is not below 100, the alert re-arms.
    const auto centimes = ThresholdEngine::evaluate({surV(FilterOp::lt, 100, true, RowFormat::centimes)}, {}, appel(12050), {false}, {});
    EXPECT_TRUE(centimes.fired.isEmpty());
    EXPECT_EQ(centimes.armed, QList<bool>{true});

    // Two crossings in one pass come in threshold order; a cargo value without the hold is skipped.
    InstrumentSnapshot s;
    s.rows["crew"] = {{{"agent", FieldValue{QStringLiteral("a")}}}, {{"agent", FieldValue{QStringLiteral("b")}}}};
    const Threshold compte{LocalBinding{SourceID{"crew"}, {}, {}}, FilterOp::gte, 2, "Deux", false, true};
    const Threshold soute{SouteBinding{"", {}, "Total", SouteAgg::sum}, FilterOp::gte, 0, "Soute", true, true};
    const auto deux = ThresholdEngine::evaluate({surV(FilterOp::gt, 1, true), soute, compte}, s, appel(3), {}, SourceCatalog::builtin());
    EXPECT_EQ(deux.fired, (QList<Threshold>{surV(FilterOp::gt, 1, true), compte}));
    EXPECT_EQ(deux.armed, (QList<bool>{false, true, false}));
}

TEST(MoneyFormat, WritesEurosTheFrenchWay)
{
    const std::pair<double, const char *> cas[] = {
        {205.17, "205,17 €"}, {1234, "1 234,00 €"}, {-5, "-5,00 €"}, {-0.004, "0,00 €"}, {999.999, "1 000,00 €"},
        {2.675, "2,68 €"},    {0.005, "0,01 €"},    {0, "0,00 €"},   {1234567, "1 234 567,00 €"},
    };
    for (const auto &[montant, texte] : cas)
        EXPECT_EQ(MoneyFormat::euros(montant), euros(texte)) << montant;
    EXPECT_EQ(MoneyFormat::grouped(999), "999");
    EXPECT_EQ(MoneyFormat::euros(1e300), "1e+300");
}

TEST(MoneyDisplay, FormatsOnlyWhatTheBindingsSayIsMoney)
{
    SourceDecl comptes{SourceID{"comptes"}, {{"nom", FieldType::string}, {"solde", FieldType::number}}, "", "", {"solde"}};
    SourceCatalogue catalogue = SourceCatalog::builtin();
    catalogue << comptes;
    const auto kpi = [](const char *v, ValueBinding b) { return KPIItem{"k", v, Tone::neutral, b, {}, {}}; };
    const CardSpec spec{
        "T",
        {},
        {KpisBlock{{kpi("205.17", ExtractBinding{"appel#0/a", RowFormat::centimes}),
                    kpi("205.17", ExtractBinding{"appel#0/a", RowFormat::none}),
                    kpi("4", LocalBinding{SourceID{"comptes"}, {}, {}}),
                    kpi("1234567", LocalBinding{SourceID{"comptes"}, {}, {BindingAgg::Kind::sum, "solde"}}),
                    kpi("n/a", ExtractBinding{"appel#0/a", RowFormat::euros})}},
         BarsBlock{{BarItem{"a", 1200, 2000, {}, ExtractBinding{"appel#0/a", RowFormat::euros}, {}},
                    BarItem{"b", 12000, 20000, "12 k€", ExtractBinding{"appel#0/a", RowFormat::euros}, {}},
                    BarItem{"c", 5, 10, {}, {}, {}}}},
         TableBlock{{"Nom", "Solde"},
                    {TableRow{{"123", "45.5"}, {}, {}, {}}, TableRow{{"x", "n/a"}, {}, {}, {}}},
                    TableBinding{SourceID{"comptes"}, {}, {"nom", "solde"}, {}, true, 8, {}, {}, {}}}}};
    const auto affichee = MoneyDisplay::format(spec, catalogue);
    QStringList valeurs;
    for (const auto &k : std::get<KpisBlock>(affichee.blocks[0]).items)
        valeurs << k.value;
    EXPECT_EQ(valeurs, (QStringList{euros("205,17 €"), "205.17", "4", euros("1 234 567,00 €"), "n/a"}));
    const auto &bars = std::get<BarsBlock>(affichee.blocks[1]).items;
    EXPECT_EQ(bars[0].display, euros("1 200,00 €"));
    EXPECT_EQ(bars[0].value, 1200);
    EXPECT_EQ(bars[1].display, "12 k€");
    EXPECT_EQ(bars[2].display, std::nullopt);
    const auto &lignes = std::get<TableBlock>(affichee.blocks[2]).rows;
    EXPECT_EQ(lignes[0].cells, (QStringList{"123", euros("45,50 €")}));
    EXPECT_EQ(lignes[1].cells, (QStringList{"x", "n/a"}));
    EXPECT_EQ(MoneyDisplay::format(affichee, catalogue), affichee);
}
