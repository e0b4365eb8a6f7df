// The rules the generated card's views draw by: header texts, birth renders, the figures'
// count-up, the gauges' tone, the table's order, the pill, the chart's scales and the skeletons.
#include "workshop/VuesGenerees.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VuesGenerees;
using C = Palette::Couleur;

namespace {

GenerativeCardModel carte(GenerativeCardModel::State etat, QString demande = QStringLiteral("fais un tableau"))
{
    GenerativeCardModel m;
    m.request = std::move(demande);
    m.state = std::move(etat);
    return m;
}

BuildSite site(std::optional<QString> titre, BuildSite::Phase phase, std::optional<QString> sousTitre = std::nullopt)
{
    BuildSite s;
    s.title = std::move(titre);
    s.subtitle = std::move(sousTitre);
    s.phase = phase;
    return s;
}

TableRow ligne(QStringList cellules) { return TableRow{std::move(cellules), {}, {}, {}}; }

} // namespace

TEST(VuesGenerees, TheHeaderSaysWhatTheCardIsAtInEachState)
{
    wxtest::EnFrancais fr;
    struct Cas {
        GenerativeCardModel::State etat;
        QString titre;
        QString detail;
    };
    const QList<Cas> cas = {
        {site(std::nullopt, BuildSite::Phase::courses), "Je fais les courses…", "fais un tableau"},
        {site(QString(), BuildSite::Phase::courses), "Je fais les courses…", "fais un tableau"},
        {site(std::nullopt, BuildSite::Phase::thinking), "J'ouvre le chantier…", "fais un tableau"},
        {site(QString(), BuildSite::Phase::drawing), "J'ouvre le chantier…", "fais un tableau"},
        {site(QStringLiteral("Agents"), BuildSite::Phase::courses, QStringLiteral("en direct")), "Agents", "en direct"},
        {CardSpec{QStringLiteral("Tableau"), std::nullopt, {}}, "Tableau", "fais un tableau"},
        // An empty subtitle is a subtitle: no detail at all, not the request.
        {CardSpec{QStringLiteral("Tableau"), QString(), {}}, "Tableau", ""},
        {GenerativeCardModel::Failed{QStringLiteral("réponse illisible")}, "Atelier interrompu", "fais un tableau"},
    };
    for (const Cas &c : cas) {
        const GenerativeCardModel m = carte(c.etat);
        EXPECT_EQ(headerTitle(m), c.titre);
        EXPECT_EQ(headerSubtitle(m), c.detail) << c.titre.toStdString();
    }
    EXPECT_EQ(accent(carte(GenerativeCardModel::Failed{})), C::danger);
    EXPECT_EQ(accent(carte(CardSpec{})), C::orchestrator);
    EXPECT_EQ(accent(carte(BuildSite{})), C::orchestrator);
}

TEST(VuesGenerees, OnlyTheBlockBeingBornShowsItsPhaseAndFlaggedCardsAreSolidAtOnce)
{
    const Naissance n{1, BirthPhase::writing};
    struct Cas {
        int index;
        bool sans;
        BirthRender rendu;
    };
    for (const Cas &c : {Cas{0, false, BirthRender::solid}, Cas{1, false, BirthRender::writing},
                         Cas{2, false, BirthRender::absent}, Cas{2, true, BirthRender::solid}})
        EXPECT_EQ(renderState(c.index, n, c.sans), c.rendu) << c.index << c.sans;
    EXPECT_EQ(renderState(0, Naissance{0, BirthPhase::skeleton}, false), BirthRender::skeleton);

    GenerativeCardModel m = carte(CardSpec{});
    EXPECT_FALSE(sansNaissance(m, false, false));
    EXPECT_TRUE(sansNaissance(m, true, false));
    EXPECT_TRUE(sansNaissance(m, false, true));
    for (bool GenerativeCardModel::*drapeau :
         {&GenerativeCardModel::restored, &GenerativeCardModel::streamed, &GenerativeCardModel::editing}) {
        GenerativeCardModel f = m;
        f.*drapeau = true;
        EXPECT_TRUE(sansNaissance(f, false, false));
    }
}

TEST(VuesGenerees, ACountingFigureEndsOnTheFigureExactlyAsWritten)
{
    struct Cas {
        QString target;
        std::optional<double> nombre;
        QString milieu; // at 0.45 s
        QString fin;
    };
    const QList<Cas> cas = {
        {"42", 42, "37", "42"},
        {"-5", -5, "-4", "-5"},
        {"0", 0, "0", "0"},
        {"3,5", 3.5, "3.1", "3,5"},
        {"3,14", 3.14, "2.7", "3,14"},
        {"7.0", 7, "6", "7.0"},
        {" 12\t", 12, "11", " 12\t"},
        {"1e3", 1000, "875", "1e3"},
        {"1 234", std::nullopt, "1 234", "1 234"},
        {"12 %", std::nullopt, "12 %", "12 %"},
        {"48 213,55 €", std::nullopt, "48 213,55 €", "48 213,55 €"},
        {"—", std::nullopt, "—", "—"},
        {"", std::nullopt, "", ""},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(CountUpText::nombre(c.target), c.nombre) << c.target.toStdString();
        EXPECT_EQ(CountUpText::texte(c.target, 0.45), c.milieu) << c.target.toStdString();
        EXPECT_EQ(CountUpText::texte(c.target, CountUpText::duree), c.fin) << c.target.toStdString();
    }
    EXPECT_EQ(CountUpText::texte("42", 0), "0");
    EXPECT_EQ(CountUpText::texte("42", -1), "0") << "before its start a figure reads 0";
    EXPECT_TRUE(CountUpText::nombre("0x1A"));
    EXPECT_TRUE(CountUpText::nombre("inf"));
    EXPECT_FALSE(CountUpText::nombre("\n12")) << "only spaces and tabs are trimmed";

    // The format alone: whole targets round halves away from zero, others keep one decimal.
    EXPECT_EQ(CountUpText::format(2.5, 10), "3");
    EXPECT_EQ(CountUpText::format(-2.5, -10), "-3");
    EXPECT_EQ(CountUpText::format(1.26, 1.234), "1.3");
}

TEST(VuesGenerees, AGaugeTakesItsToneAndLengthFromHowFullItIs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Cas {
        double value, max;
        C ton;
        double remplissage;
    };
    const QList<Cas> cas = {
        {14, 30, C::warn, 14.0 / 30},
        {2, 10, C::danger, 0.2},
        {5, 10, C::warn, 0.5},
        {10, 10, C::ok, 1},
        {15, 10, C::ok, 1},
        {6, 10, C::ok, 0.6},
        {-1, 10, C::danger, 0},
        {3, 0, C::danger, 0},
        {3, -2, C::danger, 0},
        {nan, 10, C::danger, 0},
    };
    for (const Cas &c : cas) {
        const BarItem b{QStringLiteral("x"), c.value, c.max, {}, {}, {}};
        EXPECT_EQ(tonBarre(b), c.ton) << c.value << "/" << c.max;
        EXPECT_DOUBLE_EQ(remplissageCible(b), c.remplissage) << c.value << "/" << c.max;
    }
    EXPECT_EQ(shortNumber(14.0), "14");
    EXPECT_EQ(shortNumber(-3.0), "-3");
    EXPECT_EQ(shortNumber(2.5), "2.5");
    EXPECT_EQ(shortNumber(0.3), "0.3");
    EXPECT_EQ(texteValeur(BarItem{"x", 3, 10, QStringLiteral("3 sur 10"), {}, {}}), "3 sur 10");
}

TEST(VuesGenerees, ATableSortsCyclesAndFiltersWithoutAccentsOrCase)
{
    wxtest::EnFrancais fr;
    // Ascending, descending, then the table's own order.
    Tri t;
    t = cycleSort(t, 1);
    EXPECT_EQ(t, (Tri{1, true}));
    t = cycleSort(t, 1);
    EXPECT_EQ(t, (Tri{1, false}));
    t = cycleSort(t, 1);
    EXPECT_EQ(t.colonne, std::nullopt);
    EXPECT_EQ(cycleSort(Tri{0, false}, 2), (Tri{2, true})) << "another column starts ascending";

    const QList<TableRow> rows = {ligne({"abc", "École"}), ligne({"12 %", "code"}), ligne({"3 %", "autre"}),
                                  ligne({"x", ""}), ligne({"y"})};
    EXPECT_EQ(visibleOrder(rows, Tri{0, true}, {}), (QList<int>{2, 1, 0, 3, 4}));
    EXPECT_EQ(visibleOrder(rows, Tri{0, false}, {}), (QList<int>{4, 3, 0, 1, 2}));
    struct Cas {
        QString filtre;
        QList<int> ordre;
        int masquees;
    };
    for (const Cas &c : {Cas{"ecole", {0}, 4}, Cas{"COD", {1}, 4}, Cas{"", {0, 1, 2, 3, 4}, 0},
                         Cas{" %", {1, 2}, 3}, Cas{"zzz", {}, 5}}) {
        EXPECT_EQ(visibleOrder(rows, Tri{}, c.filtre), c.ordre) << c.filtre.toStdString();
        EXPECT_EQ(hiddenCount(rows, Tri{}, c.filtre), c.masquees) << c.filtre.toStdString();
    }
    // Kept rows stay in the sorted order.
    EXPECT_EQ(visibleOrder(rows, Tri{0, true}, "%"), (QList<int>{2, 1}));
    EXPECT_EQ(texteMasquees(5), "5 lignes masquées");
    EXPECT_EQ(texteMasquees(1), "1 ligne masquée");
}

// The label and the action both come from the model; the help text says what a press does.
TEST(VuesGenerees, AButtonsHelpTextNamesTheActionItReallyRuns)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(infobulle(std::nullopt, "relance l'agent 2"), "« relance l'agent 2 »");
    GenAction mcp{GenAction::Verb::mcp, {}, {}, {}, {}, QStringLiteral("fs.write_file"), QStringLiteral("{\"path\":\"/x\"}")};
    const QString aide = infobulle(mcp, "affiche le résumé");
    EXPECT_TRUE(aide.contains("fs.write_file")) << aide.toStdString();
    EXPECT_FALSE(aide.contains("résumé")) << "the harmless phrase does not stand for a write";
    GenAction etat{GenAction::Verb::linearState, QStringLiteral("ENG-12"), {}, QStringLiteral("Done"), {}, {}, {}};
    EXPECT_TRUE(infobulle(etat, "voir").contains("ENG-12"));
    EXPECT_TRUE(infobulle(etat, "voir").contains("Done"));
    GenAction mission{GenAction::Verb::mission, {}, QStringLiteral("nettoyer les tests"), {}, {}, {}, {}};
    EXPECT_TRUE(infobulle(mission, "voir").contains("nettoyer les tests"));
}

TEST(VuesGenerees, ThePillSaysPausedMutedOrFreshWithTheAgeOfTheLastRefresh)
{
    wxtest::EnFrancais fr;
    const QDateTime maintenant(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    struct Cas {
        std::optional<qint64> ilYa; // seconds
        std::optional<QString> age;
    };
    for (const Cas &c : {Cas{std::nullopt, std::nullopt}, Cas{59, "à l'instant"}, Cas{60, "il y a 1 min"},
                         Cas{3599, "il y a 59 min"}, Cas{3600, "il y a 1 h"}, Cas{-30, "à l'instant"}}) {
        const auto quand = c.ilYa ? std::optional(maintenant.addSecs(-*c.ilYa)) : std::nullopt;
        EXPECT_EQ(freshness(quand, maintenant), c.age);
    }
    GenerativeCardModel m = carte(CardSpec{});
    m.pinned = true;
    EXPECT_EQ(pastille(m, maintenant), (Pastille{C::ok, "à jour", "Instrument à jour"}));
    m.lastRefreshed = maintenant.addSecs(-60);
    EXPECT_EQ(pastille(m, maintenant).libelle, "à jour · il y a 1 min");
    m.sourceMuted = true;
    m.lastRefreshed = maintenant.addSecs(-(2 * 3600 + 600));
    EXPECT_EQ(pastille(m, maintenant).couleur, C::warn);
    EXPECT_EQ(pastille(m, maintenant).libelle, "source muette · il y a 2 h");
    m.lastRefreshed.reset();
    EXPECT_EQ(pastille(m, maintenant).libelle, "source muette");
    m.paused = true;
    EXPECT_EQ(pastille(m, maintenant), (Pastille{C::textFaint, "en pause", "Mise à jour suspendue — ▶ pour reprendre"}));
}

TEST(VuesGenerees, TheBandTellsTheLatestJournalLineElseThePhase)
{
    wxtest::EnFrancais fr;
    BuildSite s = site(std::nullopt, BuildSite::Phase::courses);
    EXPECT_EQ(lastLineText(s), "Je fais les courses…");
    s.phase = BuildSite::Phase::thinking;
    EXPECT_EQ(lastLineText(s), "Le cerveau ouvre le chantier…");
    s.phase = BuildSite::Phase::drawing;
    EXPECT_EQ(lastLineText(s), "✻ le cerveau dessine votre carte…");
    s.log.append(BuildLine{QUuid::createUuid(), "→", "fs.read_file"});
    EXPECT_EQ(lastLineText(s), "→ fs.read_file");
    const QDateTime t0(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(secondesEcoulees(t0, t0.addMSecs(2999)), 2);
    EXPECT_EQ(secondesEcoulees(t0.addSecs(5), t0), 0) << "a start in the future shows 0";
}

TEST(VuesGenerees, AChartDrawsOnlySeriesWithPointsColouredByTheirPlaceAmongThem)
{
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime j0(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    const auto serie = [&](QString label, QList<double> valeurs, bool dispo = true) {
        Series s{label, {}, dispo, {}};
        for (int i = 0; i < valeurs.size(); ++i)
            s.points.append({j0.addDays(i), valeurs[i]});
        return ChartSeries{label, SeriesBinding{ResolvedPerDay{}, 7, {}}, s};
    };
    ChartBlock b{QStringLiteral("Tâches"), ChartKind::bars, {serie("A", {1, 2}, false), serie("B", {3, 9, 4}), serie("C", {37})}};
    Graphique g = graphique(b, zone);
    ASSERT_EQ(g.live.size(), 2);
    EXPECT_EQ(g.live[0].label, "B");
    EXPECT_EQ(g.live[0].couleur, C::orchestrator);
    EXPECT_EQ(g.live[1].couleur, C::warn);
    EXPECT_EQ(g.live[0].tendance, 1.0);
    EXPECT_EQ(g.live[1].tendance, std::nullopt) << "one point has no trend";
    EXPECT_EQ(g.yMax, 37);
    EXPECT_EQ(g.graduations.first(), 0);
    EXPECT_EQ(g.graduations.last(), 37);
    EXPECT_EQ(g.jours.size(), 3);
    // C's only point falls on B's first day: its bar stands on B's.
    EXPECT_EQ(basesEmpilees(g, 1, zone), (QList<double>{3}));
    EXPECT_EQ(basesEmpilees(g, 0, zone), (QList<double>{0, 0, 0}));

    EXPECT_EQ(graphique(ChartBlock{{}, ChartKind::line, {serie("Z", {0, 0.5})}}, zone).yMax, 1);
    EXPECT_TRUE(graphique(ChartBlock{{}, ChartKind::line, {serie("Z", {})}}, zone).live.isEmpty());
    EXPECT_EQ(graduations(1), (QList<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(graduations(100), (QList<double>{0, 25, 50, 75, 100}));
    EXPECT_EQ(graduations(37), (QList<double>{0, 10, 20, 30, 37}));
    EXPECT_EQ(graduations(31), (QList<double>{0, 10, 20, 31}));
}

TEST(VuesGenerees, ASkeletonTakesItsShapeFromTheBlocksCounts)
{
    struct Cas {
        CardBlock bloc;
        Squelette s;
    };
    QList<TableRow> neuf(9, ligne({"a"}));
    const QList<Cas> cas = {
        {KpisBlock{}, {1, 1, 2, false}},
        {KpisBlock{{KPIItem{}, KPIItem{}, KPIItem{}}}, {3, 1, 2, false}},
        {BarsBlock{}, {1, 1, 2, false}},
        {ButtonsBlock{{GenActionButton{}, GenActionButton{}}}, {2, 1, 2, false}},
        {GenFormBlock{}, {1, 1, 2, false}},
        {TableBlock{}, {1, 1, 2, false}},
        {TableBlock{{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, neuf, {}}, {1, 12, 5, false}},
        {ChartBlock{QString(), ChartKind::line, {}}, {1, 1, 2, false}},
        {ChartBlock{QStringLiteral("Titre"), ChartKind::line, {}}, {1, 1, 2, true}},
        {TextBlock{QStringLiteral("une page entière")}, {1, 1, 2, false}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(squelette(c.bloc), c.s) << kind(c.bloc).toStdString();
}
