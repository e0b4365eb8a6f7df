#include "kit/guide/Brevet.h"
#include "kit/guide/RenduConsigneBrevet.h"

#include <gtest/gtest.h>

namespace {

using enum GesteBrevet;
using enum StatutMission;

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

QDateTime a(double secondes) { return t0.addMSecs(qint64(secondes * 1000)); }

TEST(Brevet, TheCatalogueHoldsFourteenMissionsInThreeFlightsEachCompletedByItsGesture)
{
    const auto &missions = CatalogueBrevet::missions();
    ASSERT_EQ(missions.size(), 14);
    EXPECT_EQ(CatalogueBrevet::missions(VolBrevet::lancer).size(), 5);
    EXPECT_EQ(CatalogueBrevet::missions(VolBrevet::conduite).size(), 6);
    EXPECT_EQ(CatalogueBrevet::missions(VolBrevet::nuit).size(), 3);
    QSet<QString> ids;
    for (const MissionBrevet &m : missions) {
        EXPECT_TRUE(m.id.startsWith(QLatin1String("brevet-"))) << m.id.toStdString();
        ids.insert(m.id);
    }
    EXPECT_EQ(ids.size(), 14);
    // Every gesture has its mission; only the opening of an agent is asked twice.
    for (int g = 0; g < GestesBrevet::nombre; ++g)
        EXPECT_EQ(std::ranges::count(missions, GesteBrevet(g), &MissionBrevet::attendu), g == 0 ? 2 : 1)
            << GestesBrevet::toRaw(GesteBrevet(g)).toStdString();
    EXPECT_EQ(std::ranges::count_if(missions, [](const MissionBrevet &m) { return !m.phrase; }), 6);
    EXPECT_EQ(VolsBrevet::titre(VolBrevet::conduite), QStringLiteral(u"Vol 2 · la conduite"));
    // The texts say what is true on this system: no macOS key caps or permission prompts.
    for (const MissionBrevet &m : missions)
        for (const QString &texte : {m.geste, m.pourquoi})
            for (const char16_t *mac : {u"⌘", u"⌥", u"macOS"})
                EXPECT_FALSE(texte.contains(QString::fromUtf16(mac))) << m.id.toStdString();
}

TEST(Brevet, NamesAndNumbersReadBackOnlyForTheirOwnValues)
{
    EXPECT_EQ(GestesBrevet::fromRaw(QStringLiteral("veilleArmee")), veilleArmee);
    EXPECT_EQ(GestesBrevet::toRaw(paletteOuverte), QStringLiteral("paletteOuverte"));
    for (const char *faux : {"", "AgentOuvert", "agentouvert", "agentOuvert "})
        EXPECT_EQ(GestesBrevet::fromRaw(QLatin1String(faux)), std::nullopt) << faux;
    EXPECT_EQ(VolsBrevet::depuis(2), VolBrevet::nuit);
    EXPECT_EQ(VolsBrevet::depuis(3), std::nullopt);
    EXPECT_EQ(VolsBrevet::depuis(-1), std::nullopt);
    EXPECT_EQ(GradesBrevet::depuis(5), GradeBrevet::harlune);
    EXPECT_EQ(GradesBrevet::depuis(4), std::nullopt);
    EXPECT_EQ(StatutsMission::fromRaw(QStringLiteral("sautee")), sautee);
    EXPECT_EQ(StatutsMission::fromRaw(QStringLiteral("Faite")), std::nullopt);
}

TEST(Brevet, AFreshStateWaitsOnTheFirstMissionWithNothingEarned)
{
    const EtatBrevet frais;
    EXPECT_EQ(frais.statuts.size(), 14);
    EXPECT_EQ(frais.indexCourant(), 0);
    ASSERT_TRUE(frais.courante());
    EXPECT_EQ(frais.courante()->titre, QStringLiteral("Lance ton premier agent"));
    EXPECT_EQ(frais.plumes(), 0);
    EXPECT_EQ(frais.grade(), GradeBrevet::apprenti);
    EXPECT_FALSE(frais.termine());
    EXPECT_EQ(frais.duree(a(500)), 0);
    EXPECT_EQ(frais.dureeTexte(a(500)), QStringLiteral("0:00"));
    EXPECT_TRUE(BrevetTransitions::mot(frais).startsWith(QStringLiteral("Rien de gagné")));
}

TEST(Brevet, GesturesCompleteTheirOwnMissionWhereverItStands)
{
    EtatBrevet e;
    e = BrevetTransitions::observer(e, agentOuvert, a(10));
    EXPECT_EQ(e.statuts[0], faite);
    EXPECT_EQ(e.serie, 1);
    EXPECT_EQ(e.debut, a(10));
    EXPECT_EQ(e.fin, a(10));
    e = BrevetTransitions::observer(e, agentOuvert, a(20));
    EXPECT_EQ(e.statuts[1], faite);
    EXPECT_EQ(e.debut, a(10));
    EXPECT_EQ(BrevetTransitions::observer(e, agentOuvert, a(30)), e) << "a third opening changes nothing";

    // The palette is mission 6: it is done while mission 3 stays current.
    const EtatBrevet palette = BrevetTransitions::observer(e, paletteOuverte, a(40));
    EXPECT_EQ(palette.statuts[5], faite);
    EXPECT_EQ(palette.indexCourant(), 2);
    const EtatBrevet web = BrevetTransitions::observer(EtatBrevet{}, webOuvert, a(1));
    EXPECT_EQ(web.statuts[6], faite);
    EXPECT_EQ(web.indexCourant(), 0);
}

TEST(Brevet, StreaksBreakOnASkipAndTheBestIsKept)
{
    struct Pas {
        const char *quoi;
        std::function<EtatBrevet(const EtatBrevet &)> faire;
        int serie, meilleure, plumes;
    };
    const auto vu = [](GesteBrevet g, double s) {
        return [=](const EtatBrevet &e) { return BrevetTransitions::observer(e, g, a(s)); };
    };
    const Pas pas[] = {
        {"first", vu(agentOuvert, 1), 1, 1, 1},
        {"second", vu(agentOuvert, 2), 2, 2, 2},
        {"third", vu(consigneDonnee, 3), 3, 3, 3},
        {"a gesture with no mission left keeps the streak", vu(agentOuvert, 4), 3, 3, 3},
        {"skip", BrevetTransitions::sauter, 0, 3, 3},
        {"fourth", vu(etatDemande, 5), 1, 3, 4},
        {"fifth", vu(paletteOuverte, 6), 2, 3, 5},
    };
    EtatBrevet e;
    for (const Pas &p : pas) {
        e = p.faire(e);
        EXPECT_EQ(e.serie, p.serie) << p.quoi;
        EXPECT_EQ(e.meilleureSerie, p.meilleure) << p.quoi;
        EXPECT_EQ(e.plumes(), p.plumes) << p.quoi;
    }
    EXPECT_EQ(e.statuts[3], sautee) << "the skip fell on the current mission, the fourth";
    EXPECT_EQ(e.fin, a(6));
}

TEST(Brevet, SkippingAndQuittingEndRunsWithoutTouchingWhatWasEarned)
{
    const EtatBrevet quitte = BrevetTransitions::quitter(EtatBrevet{});
    EXPECT_TRUE(quitte.termine());
    EXPECT_EQ(quitte.statuts.count(sautee), 14);
    EXPECT_EQ(quitte.plumes(), 0);
    EXPECT_EQ(quitte.duree(a(99)), 0);
    EXPECT_EQ(BrevetTransitions::mot(quitte), BrevetTransitions::mot(EtatBrevet{}));
    EXPECT_EQ(BrevetTransitions::sauter(quitte), quitte);
    EXPECT_EQ(quitte.courante(), std::nullopt);

    EtatBrevet entame = BrevetTransitions::observer(EtatBrevet{}, agentOuvert, a(0));
    entame.serie = 1;
    const EtatBrevet fini = BrevetTransitions::quitter(entame);
    EXPECT_EQ(fini.statuts[0], faite);
    EXPECT_EQ(fini.serie, 0);
    EXPECT_EQ(fini.meilleureSerie, 1);
    EXPECT_EQ(fini.debut, a(0));
}

EtatBrevet avecPlumes(int faites, int sautees = 0)
{
    QList<StatutMission> s(14, aFaire);
    for (int i = 0; i < faites + sautees; ++i)
        s[i] = i < faites ? faite : sautee;
    return EtatBrevet(s);
}

TEST(Brevet, AStatusListOfAnotherLengthIsReadWithinTheCatalogue)
{
    QList<StatutMission> long_(20, faite);
    long_[16] = aFaire;
    const struct {
        const char *quoi;
        QList<StatutMission> statuts;
        std::optional<int> courant;
        bool termine;
    } cas[] = {
        {"empty", {}, std::nullopt, true},
        {"one to do", {aFaire}, 0, false},
        {"longer, the one left beyond the catalogue", long_, 16, false},
    };
    for (const auto &c : cas) {
        const EtatBrevet e(c.statuts);
        EXPECT_EQ(e.indexCourant(), c.courant) << c.quoi;
        EXPECT_EQ(e.termine(), c.termine) << c.quoi;
        if (c.courant && *c.courant >= 14) {
            EXPECT_EQ(e.courante(), std::nullopt) << c.quoi;
        }
        for (int g = 0; g < GestesBrevet::nombre; ++g)
            EXPECT_EQ(BrevetTransitions::observer(e, GesteBrevet(g), a(1)).statuts.size(), c.statuts.size()) << c.quoi;
        EXPECT_TRUE(BrevetTransitions::quitter(e).termine()) << c.quoi;
        EXPECT_FALSE(BrevetTransitions::mot(e).isEmpty()) << c.quoi;
    }
    EXPECT_EQ(BrevetTransitions::sauter(EtatBrevet(long_)).statuts[16], sautee);
}

TEST(Brevet, GradesAndClosingSentencesFollowTheFeathers)
{
    const struct {
        int plumes;
        GradeBrevet grade;
    } grades[] = {{-3, GradeBrevet::apprenti}, {0, GradeBrevet::apprenti}, {4, GradeBrevet::apprenti},
                  {5, GradeBrevet::harlune},   {10, GradeBrevet::harlune}, {11, GradeBrevet::grandHarlune},
                  {14, GradeBrevet::grandHarlune}};
    for (const auto &g : grades)
        EXPECT_EQ(GradesBrevet::pour(g.plumes), g.grade) << g.plumes;
    EXPECT_EQ(GradesBrevet::nom(GradeBrevet::grandHarlune), QStringLiteral("Grand harlune"));

    EXPECT_EQ(BrevetTransitions::mot(avecPlumes(14)),
              QStringLiteral("Quatorze gestes, un plateau tenu. Le reste s'apprendra en volant."));
    EXPECT_TRUE(BrevetTransitions::mot(avecPlumes(13, 1)).startsWith(QStringLiteral("13 gestes sur 14. ")));
    EXPECT_TRUE(BrevetTransitions::mot(avecPlumes(9)).startsWith(QStringLiteral("9 gestes sur 14. ")));
}

TEST(Brevet, TheClockRunsFromTheFirstMissionAndStopsAtTheLastOnceAllIsDone)
{
    EtatBrevet e = BrevetTransitions::observer(EtatBrevet{}, agentOuvert, a(100));
    const struct {
        double maintenant;
        const char *texte;
    } enCours[] = {{100, "0:00"}, {100.9, "0:00"}, {287, "3:07"}, {4630, "75:30"}, {50, "0:00"}};
    for (const auto &c : enCours)
        EXPECT_EQ(e.dureeTexte(a(c.maintenant)), QLatin1String(c.texte)) << c.maintenant;
    EXPECT_EQ(e.duree(a(160)), 60);

    e = BrevetTransitions::observer(e, consigneDonnee, a(130));
    const EtatBrevet fini = BrevetTransitions::quitter(e);
    EXPECT_EQ(fini.duree(a(1000)), 30);
    EXPECT_EQ(fini.duree(a(5000)), 30);
}

TEST(Brevet, OnlyTheOperatorsOwnReasonsCount)
{
    const struct {
        bool ouverture;
        const char *raison;
        bool humaine;
    } cas[] = {
        {false, "tidy", true},          {false, "plan-auto", true},     {false, "plan", false},
        {false, "Tidy", false},         {false, "", false},             {false, "auto-tidy", false},
        {true, "voix-terminal-dossier", true}, {true, "terminal-ouvrir", true}, {true, "appeaux:merlin", true},
        {true, "raccourci", true},      {true, "", false},              {true, "porte", false},
    };
    for (const auto &c : cas) {
        const QString raison = QLatin1String(c.raison);
        EXPECT_EQ(c.ouverture ? OrigineOuverture::parLOperateur(raison) : OrigineRangement::parLOperateur(raison),
                  c.humaine)
            << (c.ouverture ? "opening " : "layout ") << c.raison;
    }
}

TEST(Brevet, TheTestSwitchForcesOnlyOnExactlyOneOrTrue)
{
    const struct {
        std::optional<QByteArray> valeur;
        std::optional<bool> attendu;
    } cas[] = {
        {std::nullopt, std::nullopt}, {"1", true},     {"true", true},   {"TRUE", true},  {"True", true},
        {"yes", false},               {"0", false},    {"false", false}, {"", false},     {" 1", false},
        {"1 ", false},                {"11", false},   {"tru", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DrapeauBrevet::lire(c.valeur), c.attendu) << (c.valeur ? c.valeur->constData() : "(unset)");

    const QByteArray avant = qgetenv("WX_BREVET");
    const bool avantPose = qEnvironmentVariableIsSet("WX_BREVET");
    qunsetenv("WX_BREVET");
    EXPECT_EQ(DrapeauBrevet::depuisEnvironnement(), std::nullopt);
    qputenv("WX_BREVET", "");
    EXPECT_EQ(DrapeauBrevet::depuisEnvironnement(), false);
    qputenv("WX_BREVET", "True");
    EXPECT_EQ(DrapeauBrevet::depuisEnvironnement(), true);
    if (avantPose)
        qputenv("WX_BREVET", avant);
    else
        qunsetenv("WX_BREVET");
}

TEST(Brevet, InstructionsCutIntoTextKeysAndCodeWithoutNesting)
{
    using G = RenduConsigneBrevet::Morceau::Genre;
    using M = RenduConsigneBrevet::Morceau;
    const auto t = [](const char16_t *s) { return M{G::texte, QString::fromUtf16(s)}; };
    const auto k = [](const char16_t *s) { return M{G::touche, QString::fromUtf16(s)}; };
    const auto c = [](const char16_t *s) { return M{G::code, QString::fromUtf16(s)}; };
    const struct {
        const char16_t *consigne;
        QList<M> morceaux;
    } cas[] = {
        {u"", {}},
        {u"abc", {t(u"abc")}},
        {u"Presse ⟦Ctrl+K⟧.", {t(u"Presse "), k(u"Ctrl+K"), t(u".")}},
        {u"⟨a⟩⟦b⟧", {c(u"a"), k(u"b")}},
        {u"a ⟦b", {t(u"a ⟦b")}},
        {u"⟦a ⟨b⟧ c⟩", {k(u"a ⟨b"), t(u" c⟩")}},
        {u"x ⟧ y", {t(u"x ⟧ y")}},
        {u"⟦⟧", {k(u"")}},
        {u"⟦a ⟦b⟧", {k(u"a ⟦b")}},
        {u"⟨a ⟦b⟩ c ⟦d⟧", {c(u"a ⟦b"), t(u" c "), k(u"d")}},
        {u"⟨ouvre 🦅 ⟩ puis 👩🏽‍💻 ⟦↩⟧", {c(u"ouvre 🦅 "), t(u" puis 👩🏽‍💻 "), k(u"↩")}},
        {u"⟦é⟧ ⟨", {k(u"é"), t(u" ⟨")}},
        {u"[<a>] ⟩", {t(u"[<a>] ⟩")}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(RenduConsigneBrevet::decouper(QString::fromUtf16(c.consigne)), c.morceaux)
            << QString::fromUtf16(c.consigne).toStdString();

    // A mark followed by a combining accent is one character, and not a mark.
    EXPECT_EQ(RenduConsigneBrevet::decouper(QString::fromUtf16(u"⟦\u0301a⟧")),
              QList<M>{t(u"⟦\u0301a⟧")});
}

} // namespace
