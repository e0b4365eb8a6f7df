#include "cardspec/SeriesEvaluator.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QJsonValue jsonSerie(const char *texte)
{
    return QJsonDocument::fromJson(QByteArray("[") + texte + "]").array().at(0);
}

const QTimeZone paris{"Europe/Paris"};

QDateTime aParis(int annee, int mois, int jour, int h, int m) { return QDateTime(QDate(annee, mois, jour), QTime(h, m), paris); }

Series avecValeurs(const QList<double> &valeurs)
{
    Series s;
    for (double v : valeurs)
        s.points << SeriesPoint{QDateTime::fromSecsSinceEpoch(0), v};
    return s;
}

} // namespace

TEST(SeriesBinding, ReadsTheWaysAComposerNamesSeries)
{
    struct Cas {
        const char *json;
        std::optional<SeriesBinding> attendu;
    };
    const Cas cas[] = {
        {R"({"series":"tachesParJour","status":"open","window":7})", SeriesBinding{TachesParJour{"open"}, 7, {}}},
        {R"({"source":"  Résolus ","window":"14"})", SeriesBinding{ResolvedPerDay{}, 14, {}}},
        {R"({"series":"TÂCHES","window":0})", SeriesBinding{TachesParJour{}, 1, {}}},
        {R"({"series":"tasks","window":-3})", SeriesBinding{TachesParJour{}, 1, {}}},
        {R"({"series":"tasks","window":7.9})", SeriesBinding{TachesParJour{}, 7, {}}},
        {R"({"series":"tasks","window":"7 "})", SeriesBinding{TachesParJour{}, 7, {}}},
        {R"({"series":"tasks","window":[3]})", SeriesBinding{TachesParJour{}, 7, {}}},
        {R"({"series":"tasks","window":1e300})", SeriesBinding{TachesParJour{}, 7, {}}},
        // A window past a year would only build invisible points.
        {R"({"series":"tasks","window":100000000})", SeriesBinding{TachesParJour{}, 366, {}}},
        {R"({"series":"log","key":"ca","label":"CA"})", SeriesBinding{MetricLogSource{"ca"}, 7, "CA"}},
        {R"({"series":"metric"})", std::nullopt},
        {R"({"series":"metric","key":""})", std::nullopt},
        {R"({"series":"Tâches par jour"})", std::nullopt},
        {R"("tachesParJour")", std::nullopt},
        {R"({"series":3,"source":"resolu"})", SeriesBinding{ResolvedPerDay{}, 7, {}}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(SeriesBindingParser::parse(jsonSerie(c.json)), c.attendu);
    }
}

TEST(SeriesBinding, WritesWhatItReadsBack)
{
    const SeriesBinding liaisons[] = {
        {TachesParJour{}, 7, {}},
        {TachesParJour{"done"}, 3, "Faites"},
        {ResolvedPerDay{}, 30, {}},
        {MetricLogSource{"ca"}, 12, "CA"},
    };
    for (const auto &b : liaisons)
        EXPECT_EQ(SeriesBindingParser::parse(SeriesBindingEncoder::encode(b)), b);
    EXPECT_EQ(SeriesBindingEncoder::encode(liaisons[0]),
              (QJsonObject{{"window", 7}, {"series", "tachesParJour"}}));
}

TEST(SeriesResolver, CountsCalendarDaysAcrossAClockChange)
{
    // Sunday 26 October 2025 is 25 hours long in Paris.
    const QDateTime now = aParis(2025, 10, 28, 15, 0);
    const QList<QDateTime> dates{aParis(2025, 10, 26, 23, 59), aParis(2025, 10, 27, 0, 0), aParis(2025, 10, 26, 0, 30),
                                 aParis(2025, 10, 29, 9, 0), aParis(2025, 10, 20, 9, 0)};
    const auto points = SeriesBuilder::countPerDay(dates, 3, now, paris);
    ASSERT_EQ(points.size(), 3);
    const QList<QDateTime> jours{aParis(2025, 10, 26, 0, 0), aParis(2025, 10, 27, 0, 0), aParis(2025, 10, 28, 0, 0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points[i].date, jours[i]) << i;
    EXPECT_EQ(SeriesMath::values(Series{"", points, true, {}}), (QList<double>{2, 1, 0}));
}

TEST(SeriesResolver, ResolvesEachSourceOrSaysItHasNoData)
{
    wxtest::EnFrancais francais;
    const QDateTime now = aParis(2025, 10, 29, 15, 0);
    SeriesSnapshot snap;
    snap.taskCreatedAt = {{aParis(2025, 10, 29, 8, 0), " Ouvèrt"}, {aParis(2025, 10, 29, 9, 0), "fermé"}};
    snap.resolvedAt = {aParis(2024, 1, 1, 0, 0)};
    for (int i = 0; i < 10; ++i)
        snap.metricSeries["ca"] << SeriesPoint{aParis(2025, 10, 10 - i % 10 + 10, 0, 0), double(i)};
    snap.metricSeries["peu"] = {{aParis(2025, 1, 2, 0, 0), 2}, {aParis(2025, 1, 1, 0, 0), 1}, {aParis(2025, 1, 3, 0, 0), 3}};

    const auto ouverts = SeriesResolver::resolve({TachesParJour{"ouvert"}, 2, {}}, snap, now, paris);
    EXPECT_EQ(SeriesMath::values(ouverts), (QList<double>{0, 1}));
    EXPECT_EQ(ouverts.label, "Tâches ouvert");

    const auto anciens = SeriesResolver::resolve({ResolvedPerDay{}, 7, {}}, snap, now, paris);
    EXPECT_TRUE(anciens.available);
    EXPECT_EQ(SeriesMath::values(anciens), QList<double>(7, 0));

    const auto ca = SeriesResolver::resolve({MetricLogSource{"ca"}, 7, {}}, snap, now, paris);
    EXPECT_EQ(SeriesMath::values(ca), (QList<double>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(SeriesMath::values(SeriesResolver::resolve({MetricLogSource{"peu"}, 7, {}}, snap, now, paris)),
              (QList<double>{1, 2, 3}));

    {
        const auto avant = Langue::override();
        Langue::setOverride(AppLanguage::En);
        EXPECT_EQ(SeriesResolver::resolve({TachesParJour{"open"}, 2, {}}, SeriesSnapshot{}, now, paris),
                  (Series{"open tasks", {}, false, "no dated data"}));
        Langue::setOverride(avant);
    }
    const auto vide = SeriesResolver::resolve({ResolvedPerDay{}, 7, "R"}, SeriesSnapshot{}, now, paris);
    EXPECT_EQ(vide, (Series{"R", {}, false, "aucune donnée datée"}));
    EXPECT_FALSE(SeriesResolver::resolve({MetricLogSource{"absent"}, 7, {}}, snap, now, paris).available);
}

TEST(SeriesResolver, FillsEverySeriesOfACard)
{
    const CardSpec spec{"T", {},
                        {KpisBlock{{KPIItem{"a", "1", Tone::neutral, {}, SeriesBinding{ResolvedPerDay{}, 2, {}}, {}},
                                    KPIItem{"b", "2", Tone::neutral, {}, {}, {}}}},
                         ChartBlock{{}, ChartKind::line, {ChartSeries{"s", {TachesParJour{}, 2, {}}, {}}}},
                         TextBlock{"t"}}};
    const auto resolue = SeriesEvaluator::resolve(spec, SeriesSnapshot{}, aParis(2025, 1, 1, 0, 0), paris);
    const auto &kpis = std::get<KpisBlock>(resolue.blocks[0]).items;
    EXPECT_TRUE(kpis[0].sparkResolved.has_value());
    EXPECT_FALSE(kpis[1].sparkResolved.has_value());
    EXPECT_TRUE(std::get<ChartBlock>(resolue.blocks[1]).series[0].resolved.has_value());
    EXPECT_EQ(resolue.blocks[2], spec.blocks[2]);
}

TEST(SeriesMath, MeasuresTheTrendBetweenHalves)
{
    EXPECT_EQ(SeriesMath::periodDelta(avecValeurs({1, 2, 3, 4})), 4);
    EXPECT_EQ(SeriesMath::periodDelta(avecValeurs({5, 1, 5})), 0);
    EXPECT_EQ(SeriesMath::periodDelta(avecValeurs({5})), std::nullopt);
}
