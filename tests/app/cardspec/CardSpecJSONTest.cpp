#include "cardspec/CardSpecJSON.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

std::optional<CardSpec> lire(const QString &texte) { return CardSpecParser::parse(texte, SourceCatalog::builtin()); }

// One block inside a minimal card.
std::optional<CardBlock> bloc(const char *json)
{
    const auto spec = lire(QStringLiteral(R"({"title":"T","blocks":[%1]})").arg(QString::fromUtf8(json)));
    return spec ? std::optional(spec->blocks.at(0)) : std::nullopt;
}

template<typename B>
B seul(const char *json)
{
    const auto b = bloc(json);
    EXPECT_TRUE(b && std::holds_alternative<B>(*b)) << json;
    return b && std::holds_alternative<B>(*b) ? std::get<B>(*b) : B{};
}

} // namespace

TEST(CardSpecParser, ReadsTheCardOrRejectsIt)
{
    const auto spec = lire(QStringLiteral("Voici la carte :\n{\"title\":\"  Ventes \",\"subtitle\":\" \","
                                          "\"blocks\":[{\"kind\":\"text\",\"text\":\"a } b\"}]}\nBonne journée."));
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->title, "Ventes");
    EXPECT_EQ(spec->subtitle, std::nullopt);
    const char *refusees[] = {
        R"({"title":"   ","blocks":[{"kind":"text","text":"a"}]})",
        R"({"title":"T","blocks":[{"kind":"inconnu"}]})",
        R"({"title":"T","blocks":[]})",
        R"({"title":3,"blocks":[{"kind":"text","text":"a"}]})",
        R"({"title":"T","blocks":[{"kind":"text","text":""}]})",
        "rien ici",
    };
    for (const char *t : refusees)
        EXPECT_EQ(lire(QString::fromUtf8(t)), std::nullopt) << t;
}

// A saved card is read back once, whole, within its bounds: what it may cost is refused before
// any parse, and the tolerant search for an object in prose is not run on it.
TEST(CardSpecParser, ASavedCardReadsBackOnlyWholeAndWithinItsBounds)
{
    using R = CardSpecParser::RefusEnregistree;
    const QString carte = QStringLiteral(R"({"title":"Ventes","blocks":[{"kind":"text","text":"a { [ b"}]})");
    const auto imbriquee = [](int n) {
        return QStringLiteral(R"({"title":"T","blocks":[{"kind":"text","text":"x","y":%1}]})")
            .arg(QString(n, u'[') + QString(n, u']'));
    };
    const auto texte = [](qsizetype n) {
        return QStringLiteral(R"({"title":"T","blocks":[{"kind":"text","text":"%1"}]})").arg(QString(n, u'a'));
    };
    const struct {
        const char *nom;
        QString json;
        std::optional<R> refus;
    } cas[] = {
        {"entiere", carte, std::nullopt},
        {"crochetsDansUneChaine", QStringLiteral(R"({"title":"T","blocks":[{"kind":"text","text":"%1"}]})")
                                      .arg(QString(5000, u'[')), std::nullopt},
        {"presDeLaProfondeurMax", imbriquee(CardSpecParser::profondeurEnregistreeMax - 4), std::nullopt},
        {"tropProfonde", imbriquee(CardSpecParser::profondeurEnregistreeMax), R::tropProfonde},
        {"cinqMilleNiveaux", imbriquee(5000), R::tropProfonde},
        {"juste", texte(CardSpecParser::tailleEnregistreeMax - 100), std::nullopt},
        {"tropGrande", texte(CardSpecParser::tailleEnregistreeMax), R::tropGrande},
        {"dansDeLaProse", QStringLiteral("Voici : ") + carte, R::illisible},
        {"tronquee", carte.left(carte.size() - 2), R::illisible},
        {"sansTitre", QStringLiteral(R"({"blocks":[{"kind":"text","text":"a"}]})"), R::illisible},
        {"tableau", QStringLiteral("[1,2]"), R::illisible},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto lu = CardSpecParser::parseEnregistree(c.json, SourceCatalog::builtin());
        if (c.refus) {
            ASSERT_FALSE(lu.has_value());
            EXPECT_EQ(lu.error(), *c.refus);
        } else {
            ASSERT_TRUE(lu.has_value());
            EXPECT_EQ(*lu, *lire(c.json));
        }
    }
}

TEST(CardSpecParser, ReadsBlockKindsAndScalars)
{
    EXPECT_TRUE(std::holds_alternative<KpisBlock>(*bloc(R"({"kind":"KPIs","items":[{"label":"a","value":1}]})")));
    EXPECT_EQ(seul<ChartBlock>(R"({"kind":"Graphe","source":"resolved"})").kind, ChartKind::line);
    EXPECT_EQ(seul<ChartBlock>(R"({"kind":"area","source":"resolved"})").kind, ChartKind::area);
    EXPECT_TRUE(std::holds_alternative<BarsBlock>(*bloc(R"({"kind":"bars","items":[{"label":"a","value":1}]})")));

    const auto kpis = seul<KpisBlock>(R"({"kind":"kpis","items":[{"label":"a","value":42},{"label":"b","value":3.5},
        {"label":"c","value":42.0,"tone":"DANGER"},{"label":"d","binding":{"source":"crew"}},{"label":"e","value":true,"tone":"rose"},
        {"label":"f","value":-3},{"label":"g","value":1e300}]})");
    QStringList valeurs;
    for (const auto &k : kpis.items)
        valeurs << k.value;
    // The figure with a binding but no value is dropped; the cap keeps four of those that read.
    EXPECT_EQ(valeurs, (QStringList{"42", "3.5", "42", "oui"}));
    EXPECT_EQ(kpis.items[2].tone, Tone::danger);
    EXPECT_EQ(kpis.items[3].tone, Tone::neutral);
}

TEST(CardSpecParser, ReadsBarsWithTheirScale)
{
    struct Cas {
        const char *item;
        std::optional<std::pair<double, double>> valeurMax;
    };
    const Cas cas[] = {
        {R"({"label":"a","value":"1,5"})", std::pair{1.5, 1.5}},
        {R"({"label":"a","value":0.4})", std::pair{0.4, 1.0}},
        {R"({"label":"a","value":7,"max":-3})", std::pair{7.0, 7.0}},
        {R"({"label":"a","value":" 2,5\t","max":"10"})", std::pair{2.5, 10.0}},
        {R"({"label":"a","value":"12 %"})", std::nullopt},
        {R"({"label":"a","value":"\n12"})", std::nullopt},
        // Not finite: such a bar could never be saved.
        {R"({"label":"a","value":"nan"})", std::nullopt},
        {R"({"label":"a","value":"inf"})", std::nullopt},
        {R"({"label":"a","value":"1e999"})", std::nullopt},
        {R"({"label":"a","value":"0x10"})", std::pair{16.0, 16.0}},
        {R"({"label":"a","value":"nan","max":"inf","binding":{"source":"crew"}})", std::pair{0.0, 1.0}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.item);
        const auto b = bloc((std::string(R"({"kind":"bars","items":[)") + c.item + "]}").c_str());
        ASSERT_EQ(b.has_value(), c.valeurMax.has_value());
        if (!b)
            continue;
        const auto &bar = std::get<BarsBlock>(*b).items.at(0);
        EXPECT_EQ(bar.value, c.valeurMax->first);
        EXPECT_EQ(bar.max, c.valeurMax->second);
        EXPECT_NE(CardSpecEncoder::encode(CardSpec{"T", {}, {*b}}), "{}");
    }
    const auto liee = seul<BarsBlock>(R"({"kind":"bars","items":[{"label":"a","binding":{"source":"crew"}},
        {"label":"b","value":1,"valueBinding":null,"binding":{"source":"crew"}}]})");
    ASSERT_EQ(liee.items.size(), 2);
    EXPECT_TRUE(liee.items[0].valueBinding.has_value());
    EXPECT_FALSE(liee.items[1].valueBinding.has_value());
}

TEST(CardSpecParser, CutsListsToTheirCaps)
{
    const auto n = [](const char *modele, int fois) {
        QStringList items;
        for (int i = 0; i < fois; ++i)
            items << QString::fromUtf8(modele).arg(i);
        return items.join(',').toStdString();
    };
    EXPECT_EQ(seul<KpisBlock>(("{\"kind\":\"kpis\",\"items\":[" + n(R"({"label":"%1","value":1})", 5) + "]}").c_str()).items.size(), 4);
    EXPECT_EQ(seul<BarsBlock>(("{\"kind\":\"bars\",\"items\":[" + n(R"({"label":"%1","value":1})", 7) + "]}").c_str()).items.size(), 6);
    EXPECT_EQ(seul<ButtonsBlock>(("{\"kind\":\"buttons\",\"items\":[" + n(R"({"label":"%1","intent":"x"})", 4) + "]}").c_str()).items.size(), 3);
    const auto table = seul<TableBlock>(("{\"kind\":\"table\",\"columns\":[\"a\",\"b\",\"c\",\"d\",\"e\"],\"rows\":[" +
                                         n(R"({"cells":["%1"]})", 9) + "]}").c_str());
    EXPECT_EQ(table.columns.size(), 4);
    EXPECT_EQ(table.rows.size(), 8);
    EXPECT_EQ(table.rows[0].cells, (QStringList{"0", "", "", ""}));
    EXPECT_EQ(seul<GenFormBlock>(("{\"kind\":\"form\",\"intentTemplate\":\"x {f0}\",\"fields\":[" +
                                  n(R"({"id":"f%1","kind":"text"})", 5) + "]}").c_str()).fields.size(), 4);
    EXPECT_EQ(seul<ChartBlock>(("{\"kind\":\"chart\",\"series\":[" + n(R"({"spark":{"series":"resolved","label":"%1"}})", 4) +
                                "]}").c_str()).series.size(), 3);
    // Only the first eight elements are looked at, objects or not.
    EXPECT_EQ(seul<TableBlock>(R"({"kind":"table","columns":["a"],"rows":[1,2,3,4,5,6,7,{"cells":["x"]},{"cells":["y"]}]})").rows.size(), 1);
    const auto cinq = seul<TableBlock>(R"({"kind":"table","columns":["a","b","c"],"rows":[{"cells":[1,2,3,4,5]}]})");
    EXPECT_EQ(cinq.rows[0].cells, (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(bloc(R"({"kind":"table","columns":["a"],"rows":[]})"));
    EXPECT_TRUE(seul<TableBlock>(R"({"kind":"table","columns":["a"],"binding":{"source":"crew","fields":["agent"]}})").binding);
}

TEST(CardSpecParser, ReadsActionsButtonsFormsAndCharts)
{
    wxtest::EnFrancais francais;
    const auto boutons = seul<ButtonsBlock>(R"({"kind":"buttons","items":[
        {"label":"a","intent":"x","tone":"rose","action":{"verb":"MCP","tool":"   "}},
        {"label":"b","intent":"y","tone":"OK","action":{"verb":" mcp ","tool":"s.t","args":{"b":1,"a":2}}},
        {"label":"","intent":"z","action":{"verb":"linearcomment","issueId":" KTR-5 ","text":"vu"}},
        {"label":"d","intent":""}]})");
    ASSERT_EQ(boutons.items.size(), 3);
    EXPECT_EQ(boutons.items[0].tone, Tone::accent);
    EXPECT_EQ(boutons.items[0].action, std::nullopt);
    EXPECT_EQ(boutons.items[1].tone, Tone::ok);
    EXPECT_EQ(boutons.items[1].action->argsJSON, R"({"a":2,"b":1})");
    EXPECT_EQ(boutons.items[2].action->verb, GenAction::Verb::linearComment);
    EXPECT_EQ(boutons.items[2].action->issueId, "KTR-5");
    EXPECT_EQ(CardSpecParser::parseAction(QJsonObject{{"verb", "say"}}), std::nullopt);
    EXPECT_EQ(CardSpecParser::parseAction(QJsonObject{{"verb", "open"}, {"args", QJsonObject{}}})->argsJSON, std::nullopt);

    EXPECT_FALSE(bloc(R"({"kind":"form","intentTemplate":"lance {but}","fields":[{"id":"a","kind":"text"}]})"));
    const auto form = seul<GenFormBlock>(R"({"kind":"form","intentTemplate":"lance {c}","fields":[
        {"id":"a","kind":"text"},{"id":"b","kind":"other"},{"id":"c","kind":"picker","selected":7,
         "options":["un",{"value":"deux"},{"display":"trois"},""]},{"id":"d","kind":"picker","selected":-2,"options":["x"]}]})");
    ASSERT_EQ(form.fields.size(), 3);
    EXPECT_EQ(form.title, "Compléter");
    EXPECT_EQ(form.submitLabel, "Valider");
    const auto &choix = std::get<ClarifyForm::Field::Picker>(form.fields[1].kind);
    EXPECT_EQ(choix.options, (QList<ClarifyForm::Field::Option>{{"un", "un"}, {"deux", "deux"}}));
    EXPECT_EQ(choix.selected, 1);
    EXPECT_EQ(std::get<ClarifyForm::Field::Picker>(form.fields[2].kind).selected, 0);
    EXPECT_TRUE(form.fields[0].required);
    EXPECT_EQ(form.fields[0].label, "a");

    const auto tendance = seul<ChartBlock>(R"({"kind":"trend","source":"resolvedPerDay"})");
    ASSERT_EQ(tendance.series.size(), 1);
    EXPECT_EQ(tendance.series[0].label, "Résolus par jour");
    EXPECT_FALSE(bloc(R"({"kind":"chart","series":"tachesParJour"})"));
    const auto ouverts = seul<ChartBlock>(R"({"kind":"chart","type":"BARS","series":{"label":"Ouverts","spark":{"series":"tasks"}}})");
    ASSERT_EQ(ouverts.series.size(), 1);
    EXPECT_EQ(ouverts.series[0].label, "Ouverts");
    EXPECT_EQ(ouverts.kind, ChartKind::bars);
}

TEST(CardSpecEncoder, WritesWhatTheReaderReadsBack)
{
    const GenAction mcp{GenAction::Verb::mcp, {}, {}, {}, {}, "stripe.list", R"({"limit":3})"};
    const CardSpec spec{
        "Ventes \"Q3\" é",
        "sous-titre",
        {KpisBlock{{KPIItem{"CA", "1 234 €", Tone::ok, ExtractBinding{"appel#0/data/0/amount", RowFormat::centimes},
                            SeriesBinding{MetricLogSource{"ca"}, 14, {}}, {}}}},
         TableBlock{{"Agent", "Statut"},
                    {TableRow{{"a", "b"}, "Voir", "ouvre a", mcp}},
                    TableBinding{SourceID{"crew"}, {{"lignes", FilterOp::gt, {2.0}}}, {"agent", "statut"}, "agent", false, 5,
                                 "Voir", "ouvre {agent}", GenAction{GenAction::Verb::open, {}, {}, {}, "{agent}", {}, {}}}},
         BarsBlock{{BarItem{"b", 0.25, 2, "25 %", LocalBinding{SourceID{"crew"}, {}, {BindingAgg::Kind::sum, "lignes"}},
                            SouteBinding{"", "S", "Total", SouteAgg::max}}}},
         TextBlock{"a } b"},
         ButtonsBlock{{GenActionButton{"Go", "lance", Tone::danger, mcp}}},
         GenFormBlock{"Titre",
                      {ClarifyForm::Field{"q", "Q", ClarifyForm::Field::Text{"pré", true}, false},
                       ClarifyForm::Field{"p", "P", ClarifyForm::Field::Picker{{{"v", "V"}, {"w", "W"}}, 1}, true}},
                      "OK",
                      "fais {q} et {p}"},
         ChartBlock{"Courbe", ChartKind::area, {ChartSeries{"Tâches", SeriesBinding{TachesParJour{"open"}, 7, "Tâches"}, {}}}}}};
    const QString texte = CardSpecEncoder::encode(spec);
    EXPECT_FALSE(texte.contains('\n'));
    EXPECT_EQ(lire(texte), spec);

    // Resolved series are not written.
    CardSpec resolue = spec;
    std::get<KpisBlock>(resolue.blocks[0]).items[0].sparkResolved = Series{"x", {}, false, "n"};
    EXPECT_EQ(lire(CardSpecEncoder::encode(resolue)), spec);
}

TEST(CardSpecParser, SurvivesHostileAnswers)
{
    QByteArray profond(10000, '[');
    profond.prepend("{\"title\":\"T\",\"blocks\":");
    QByteArray enorme = "{\"title\":\"T\",\"blocks\":[{\"kind\":\"text\",\"text\":\"";
    enorme.append(QByteArray(10 * 1024 * 1024, 'x'));
    enorme.append("\"}]}");
    const QByteArray invalide = "{\"title\":\"\xff\xfe T\",\"blocks\":[{\"kind\":\"text\",\"text\":\"\xc3\"}]}";
    const std::pair<QByteArray, bool> cas[] = {
        {"}}}{{{\"\\", false},
        {profond, false},
        {QByteArray(10000, '{'), false},
        {enorme, true},
        {R"({"title":"T","blocks":[{"kind":"bars","items":[{"label":"a","value":1e308,"max":-1e308}]},{"kind":"kpis","items":[{"label":"a","value":1e300}]}]})", true},
        {invalide, true},
    };
    for (const auto &[texte, carte] : cas) {
        const auto spec = lire(QString::fromUtf8(texte));
        EXPECT_EQ(spec.has_value(), carte) << texte.left(60).toStdString();
        if (spec) {
            EXPECT_NE(CardSpecEncoder::encode(*spec), "{}");
        }
    }
}
