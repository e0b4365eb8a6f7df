#include "background/NightLog.h"

#include "../state/EtatDeTest.h"

#include "background/ModeleRapportNuit.h"
#include "background/VeilleStore.h"
#include "background/Veilleuse.h"
#include "session/DateSession.h"
#include "shell/AppLanguage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QDateTime lecture(QDate(2026, 3, 14), QTime(7, 0), Qt::UTC);

NightLog::Preparation prep(const QString &source, std::optional<int> priorite = std::nullopt)
{
    return {lecture.addSecs(-600), QStringLiteral("t-") + source, QStringLiteral("Titre ") + source, priorite, source};
}

class Francais : public ::testing::Test {
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }
};

using NightLogJson = Francais;

TEST_F(NightLogJson, AFullLogComesBackAsItWasWritten)
{
    NightLog n = NightLog::fresh(lecture.addSecs(-7200));
    n.end = lecture;
    n.preparations = {prep("reprise", 3), prep("distillation")};
    n.seenIds = {"reprise:a", "revue:b"};
    n.preparedIds = {"reprise:a"};
    n.greenLightsWaiting = {"Écrire dans Notion"};
    n.discarded = {"gardé tel quel"};
    n.skippedBudget = 2;
    n.echecs = {"la revue a échoué"};
    n.abstentionsQuota = 1;
    const QJsonObject o = n.versJson();
    EXPECT_EQ(NightLog::depuisJson(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object(), QDateTime()), n);
    EXPECT_FALSE(o.value("preparations").toArray().at(1).toObject().contains("priority"));
    EXPECT_FALSE(NightLog::fresh(lecture).versJson().contains("end"));
}

TEST_F(NightLogJson, EachKeyThatCannotBeReadTakesItsDefaultAlone)
{
    const struct {
        const char *nom;
        const char *json;
        std::function<void(const NightLog &)> verifier;
    } cas[] = {
        {"empty object", "{}",
         [](const NightLog &n) { EXPECT_EQ(n, NightLog::fresh(lecture)); }},
        {"a start that is text", R"({"start":"hier","skippedBudget":4})",
         [](const NightLog &n) {
             EXPECT_EQ(n.start, lecture);
             EXPECT_EQ(n.skippedBudget, 4);
         }},
        {"one preparation that is not an object empties the list",
         R"({"preparations":[{"id":"a","source":"reprise"},3],"echecs":["x"]})",
         [](const NightLog &n) {
             EXPECT_TRUE(n.preparations.isEmpty());
             EXPECT_EQ(n.echecs, QStringList{"x"});
         }},
        {"a preparation with nothing readable", R"({"preparations":[{"time":"t","priority":"haute"}]})",
         [](const NightLog &n) {
             ASSERT_EQ(n.preparations.size(), 1);
             EXPECT_EQ(n.preparations[0], (NightLog::Preparation{lecture, {}, {}, std::nullopt, {}}));
         }},
        {"wrong kinds everywhere",
         R"({"seenIds":"a","greenLightsWaiting":{"a":1},"abstentionsQuota":1.5,"end":null,"inconnu":true})",
         [](const NightLog &n) {
             EXPECT_TRUE(n.seenIds.isEmpty());
             EXPECT_TRUE(n.greenLightsWaiting.isEmpty());
             EXPECT_EQ(n.abstentionsQuota, 0);
             EXPECT_EQ(n.end, std::nullopt);
         }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        c.verifier(NightLog::depuisJson(QJsonDocument::fromJson(c.json).object(), lecture));
    }
}

using RapportNuit = Francais;

TEST_F(RapportNuit, TheReportCountsTheNightAndKeepsItsTimeline)
{
    NightLog n = NightLog::fresh(lecture.addSecs(-3600));
    n.preparations = {prep("reprise", 3), prep("reprise"), prep("revue"), prep("distillation")};
    n.greenLightsWaiting = {"a", "b"};
    n.seenIds = {"x"};
    const NightReport r = NightReport::from(n, lecture);
    EXPECT_EQ(r.start, n.start);
    EXPECT_EQ(r.end, lecture);
    EXPECT_EQ(std::tuple(r.prepared, r.greenLights, r.reprises, r.distillations, r.revues), std::tuple(4, 2, 2, 1, 1));
    ASSERT_EQ(r.timeline.size(), 4);
    EXPECT_EQ(r.timeline[0].priority, 3);
    EXPECT_EQ(r.timeline[1].priority, std::nullopt);
    EXPECT_EQ(r.timeline[2].titre, QStringLiteral("Titre revue"));
    EXPECT_NE(r.timeline[0].id, r.timeline[1].id);
    EXPECT_NE(NightReport::from(n, lecture).id, r.id);
}

TEST_F(RapportNuit, TheSummaryAndTheSpokenTextSayOnlyWhatHappened)
{
    const struct {
        NightReport r;
        const char *resume;
        const char *parle;
    } cas[] = {
        {{}, "Retour de veille : rien à signaler.",
         "Pendant votre absence, le crew a préparé 0 travail/travaux. Rien n'est parti pendant la veille."},
        {{.prepared = 2, .greenLights = 1, .reprises = 2}, "Retour de veille : 2 tâche(s) avancée(s), 1 à approuver.",
         "Pendant votre absence, le crew a préparé 2 travail/travaux. 1 feu(x) vert(s) vous attend(ent). "
         "Rien n'est parti pendant la veille."},
        {{.abstentionsQuota = 2}, "Retour de veille : 2 relance(s) épargnée(s).",
         "Pendant votre absence, le crew a préparé 0 travail/travaux. 2 relance(s) épargnée(s) : la fenêtre était "
         "trop courte. Rien n'est parti pendant la veille."},
        {{.prepared = 3, .skippedBudget = 4, .distillations = 1, .revues = 2, .echecs = {"x"}},
         "Retour de veille : 1 distillation(s), 2 revue(s), 1 échec(s).",
         "Pendant votre absence, le crew a préparé 3 travail/travaux. 1 échec(s) à regarder. 4 laissé(s) de côté "
         "faute de budget. Rien n'est parti pendant la veille."},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(c.r.resume(), QString::fromUtf8(c.resume));
        EXPECT_EQ(c.r.spoken(), QString::fromUtf8(c.parle));
    }
}

class FinDeNuit : public wxtest::EtatDeTest {
protected:
    AppState &nuit(int minutes, const std::function<void(NightLog &)> &remplir = {})
    {
        AppState &app = construire();
        NightLog n = NightLog::fresh(horloge->maintenant().addSecs(-60 * minutes));
        if (remplir)
            remplir(n);
        app.veille().nightLog = n;
        Veilleuse::finishNight(app, 60.0 * minutes);
        return app;
    }
    QStringList lignes(const AppState &app) const
    {
        QStringList r;
        for (const HistoryEntry &e : app.history())
            r.append(e.glyph + " " + e.text);
        return r;
    }
};

TEST_F(FinDeNuit, AReportIsDueAfterAnHourOrWhenSomethingWaits)
{
    const struct {
        const char *nom;
        int minutes;
        std::function<void(NightLog &)> remplir;
        std::optional<QString> ligne;
    } cas[] = {
        {"59 minutes with nothing", 59, {}, std::nullopt},
        {"61 minutes with nothing", 61, {}, "☀ Retour de veille : rien à signaler."},
        {"5 minutes with a deferred approval", 5, [](NightLog &n) { n.attendreFeuVert("Envoyer le mail"); },
         "☀ Retour de veille : 1 à approuver."},
        {"61 minutes with two abstentions", 61, [](NightLog &n) { n.abstentionsQuota = 2; },
         "☀ Retour de veille : 2 relance(s) épargnée(s)."},
        {"59 minutes with two abstentions", 59, [](NightLog &n) { n.abstentionsQuota = 2; }, std::nullopt},
        {"5 minutes with one preparation", 5, [](NightLog &n) { n.preparations = {prep("reprise")}; },
         "☀ Retour de veille : 1 tâche(s) avancée(s)."},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = nuit(c.minutes, c.remplir);
        EXPECT_EQ(app.veille().nightLog, std::nullopt);
        EXPECT_EQ(app.veille().nightReport().has_value(), c.ligne.has_value());
        EXPECT_EQ(lignes(app), c.ligne ? QStringList{*c.ligne} : QStringList{});
    }
}

TEST_F(FinDeNuit, AGreenLightAskedTwiceIsListedOnceAndOnlyAtNight)
{
    AppState &app = construire();
    Veilleuse::noterFeuVert(app, "Écrire dans Linear");
    EXPECT_EQ(app.veille().nightLog, std::nullopt);
    app.veille().nightLog = NightLog::fresh(horloge->maintenant());
    app.setVeilleuse(true);
    Veilleuse::noterFeuVert(app, "Écrire dans Linear");
    Veilleuse::noterFeuVert(app, "Écrire dans Linear");
    Veilleuse::noterFeuVert(app, "Pousser la branche");
    EXPECT_EQ(app.veille().nightLog->greenLightsWaiting, (QStringList{"Écrire dans Linear", "Pousser la branche"}));
}

TEST_F(FinDeNuit, TellingTheNightAgainSpeaksTheReportOrSaysThereIsNone)
{
    AppState &app = construire();
    Veilleuse::raconteLaNuit(app);
    EXPECT_EQ(parole->dites, QStringList{"Aucune veille à raconter."});
    EXPECT_EQ(lignes(app), QStringList{"• « Raconte-moi la nuit » — aucun rapport disponible"});
    const NightReport r{.prepared = 1};
    app.veille().setNightReport(r);
    Veilleuse::raconteLaNuit(app);
    EXPECT_EQ(parole->dites.last(), r.spoken());
}

TEST_F(FinDeNuit, ANightQuitMidwayIsSavedAndClosedAtTheNextLaunch)
{
    AppState &app = construire();
    NightLog n = NightLog::fresh(horloge->maintenant().addSecs(-2 * 3600));
    app.veille().nightLog = n;
    app.persistSessionNow();
    QFile f(fichierSession());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject lu = QJsonDocument::fromJson(f.readAll()).object().value("nightLog").toObject();
    EXPECT_EQ(NightLog::depuisJson(lu, QDateTime()), n);
    f.close();

    AppState &relance = redemarrer();
    EXPECT_EQ(relance.veille().nightLog, std::nullopt);
    ASSERT_TRUE(relance.veille().nightReport());
    EXPECT_EQ(relance.veille().nightReport()->start, n.start);
    EXPECT_EQ(relance.history().first().text, QStringLiteral("Retour de veille : rien à signaler."));
    // Closed, the night leaves the file at the next save.
    relance.persistSessionNow();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QJsonDocument::fromJson(f.readAll()).object().contains("nightLog"));
}

TEST_F(FinDeNuit, AnEmptySavedLogClosesAtOnceWithoutAReport)
{
    AppState &app = construire();
    app.persistSessionNow();
    QFile f(fichierSession());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    o.insert("nightLog", QJsonObject{});
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson());
    f.close();
    AppState &relance = redemarrer();
    EXPECT_EQ(relance.veille().nightLog, std::nullopt);
    EXPECT_FALSE(relance.veille().nightReport());
}

} // namespace

namespace {

using CarteRapport = Francais;

TEST_F(CarteRapport, TheCountersKeepTheirOrderAndLeaveOutWhatIsZero)
{
    const auto libelles = [](const NightReport &r) {
        QStringList l;
        for (const QVariant &c : ModeleRapportNuit::compteursDe(r)) {
            const QVariantMap m = c.toMap();
            l.append(m.value("nombre").toString() + " " + m.value("libelle").toString() + " "
                     + m.value("couleur").toString());
        }
        return l;
    };
    EXPECT_TRUE(libelles({.prepared = 0, .skippedBudget = 3}).isEmpty());
    EXPECT_EQ(libelles({.abstentionsQuota = 2}), QStringList{"2 épargnées warn"});
    EXPECT_EQ(libelles({.greenLights = 1, .reprises = 4, .revues = 2, .echecs = {"a", "b"}}),
              (QStringList{"4 avancées ok", "2 revues muted", "1 à approuver warn", "2 échecs danger"}));
    for (const auto &[source, symbole] : {std::pair{"reprise", "arrow.triangle.2.circlepath"}, {"distillation", "drop.fill"},
                                          {"revue", "eye.fill"}, {"autre", "moon.stars.fill"}})
        EXPECT_EQ(ModeleRapportNuit::symboleSource(source), QString::fromLatin1(symbole));
}

} // namespace
