#include "background/JobsCalcul.h"
#include "background/JobsStore.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QTimeZone paris("Europe/Paris");
const QDateTime t0(QDate(2026, 3, 14), QTime(9, 0), QTimeZone::utc());

QDateTime aParis(int annee, int mois, int jour, int h, int m, int s = 0)
{
    return QDateTime(QDate(annee, mois, jour), QTime(h, m, s), paris);
}

JobRecurrent intervalle(double secondes, const QDateTime &creeA)
{
    JobRecurrent j = JobRecurrent::dicte(QStringLiteral("revue"), {JobPlanning::Intervalle{secondes}}, creeA);
    return j;
}

JobRecurrent quotidien(int h, int m, const QDateTime &creeA, std::optional<QDateTime> dernier = std::nullopt)
{
    JobRecurrent j = JobRecurrent::dicte(QStringLiteral("matin"), {JobPlanning::Quotidien{h, m}}, creeA);
    j.dernierTir = dernier;
    return j;
}

bool du(const JobRecurrent &j, const QDateTime &now, const QSet<QString> &enVol = {})
{
    return JobsCalcul::aTirer({j}, now, enVol, paris) == QStringList{j.id};
}

TEST(JobsCalcul, WhichJobsAreDueOnTheClock)
{
    JobRecurrent repos = intervalle(60, t0);
    repos.actif = false;
    JobRecurrent recent = intervalle(1, t0);
    recent.dernierTir = t0.addSecs(100).addMSecs(-300);
    JobRecurrent futur = intervalle(1, t0);
    futur.dernierTir = t0.addSecs(200);
    const JobRecurrent minute = intervalle(60, t0);
    const struct {
        const char *cas;
        JobRecurrent job;
        QDateTime now;
        bool attendu;
    } cas[] = {
        {"59.9 s after creation", minute, t0.addMSecs(59900), false},
        {"60 s after creation", minute, t0.addSecs(60), true},
        {"resting", repos, t0.addSecs(3600), false},
        {"fired 0.3 s ago", recent, t0.addSecs(100), false},
        {"fired later than now", futur, t0.addSecs(100), false},
        {"a zero interval counts as 1 s", intervalle(0, t0), t0.addSecs(1), true},
        {"created at its daily time waits for the next day", quotidien(8, 0, aParis(2026, 6, 1, 8, 0)),
         aParis(2026, 6, 1, 23, 59), false},
        {"created at its daily time, next day", quotidien(8, 0, aParis(2026, 6, 1, 8, 0)), aParis(2026, 6, 2, 8, 0),
         true},
    };
    for (const auto &c : cas)
        EXPECT_EQ(du(c.job, c.now), c.attendu) << c.cas;
    EXPECT_TRUE(JobsCalcul::aTirer({minute}, t0.addSecs(60), {minute.id}, paris).isEmpty()) << "in flight";
}

TEST(JobsCalcul, ADailyJobAfterASleepFiresOnceThenKeepsItsTime)
{
    JobRecurrent j = quotidien(8, 0, aParis(2026, 5, 1, 7, 0), aParis(2026, 5, 4, 8, 0));
    EXPECT_EQ(JobsCalcul::prochainTirAttendu(j, paris), aParis(2026, 5, 5, 8, 0));
    // Asleep from 08:00 the next day until 10:30: one fire at the first pass after waking.
    const QDateTime reveil = aParis(2026, 5, 5, 10, 30);
    ASSERT_TRUE(du(j, reveil));
    j.dernierTir = reveil;
    EXPECT_FALSE(du(j, reveil.addSecs(60)));
    EXPECT_FALSE(du(j, aParis(2026, 5, 6, 7, 59)));
    EXPECT_EQ(JobsCalcul::prochainTirAttendu(j, paris), aParis(2026, 5, 6, 8, 0));
}

TEST(JobsCalcul, DailyTimesAcrossTheClockChangesOfParis)
{
    // 29 March 2026: 02:00 → 03:00; 25 October 2026: 03:00 → 02:00.
    const QDateTime saut(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc());
    const QDateTime premierDeuxHeuresTrente(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc());
    const struct {
        const char *cas;
        int h, m;
        QDateTime dernier;
        QDateTime attendu;
    } cas[] = {
        {"a time the spring change skips moves to the jump", 2, 30, aParis(2026, 3, 28, 2, 30), saut},
        {"the day after the gap is back on its time", 2, 30, saut, aParis(2026, 3, 30, 2, 30)},
        {"a time the autumn change repeats counts at its first occurrence", 2, 30, aParis(2026, 10, 24, 2, 30),
         premierDeuxHeuresTrente},
        {"its second occurrence is not a new fire", 2, 30, premierDeuxHeuresTrente, aParis(2026, 10, 26, 2, 30)},
        {"an hour away from the change is untouched", 8, 0, aParis(2026, 3, 28, 8, 0), aParis(2026, 3, 29, 8, 0)},
    };
    for (const auto &c : cas) {
        const JobRecurrent j = quotidien(c.h, c.m, c.dernier.addDays(-10), c.dernier);
        EXPECT_EQ(JobsCalcul::prochainTirAttendu(j, paris), c.attendu) << c.cas;
    }
}

TEST(JobsCalcul, DurationsSchedulesAndNextFireTexts)
{
    wxtest::EnFrancais fr;
    const struct {
        double s;
        const char *texte;
    } durees[] = {{45, "45 s"}, {59.6, "1 min"}, {5400, "1 h"}, {172800, "2 j"}, {1e30, "106481481481481 j"}};
    for (const auto &d : durees)
        EXPECT_EQ(JobsCalcul::dureeCourte(d.s), QString::fromUtf8(d.texte)) << d.s;

    EXPECT_EQ(JobPlannings::libelle({JobPlanning::Quotidien{8, 5}}), QStringLiteral("chaque jour à 08:05"));
    EXPECT_EQ(JobPlannings::libelle({JobPlanning::Intervalle{7200}}), QStringLiteral("toutes les 2 h"));

    JobRecurrent j = intervalle(600, t0);
    EXPECT_EQ(JobsCalcul::prochain(j, t0.addSecs(300), paris), QStringLiteral("dans 5 min"));
    EXPECT_EQ(JobsCalcul::prochain(j, t0.addSecs(900), paris), QStringLiteral("imminent"));
    j.actif = false;
    EXPECT_EQ(JobsCalcul::prochain(j, t0, paris), QStringLiteral("désactivé"));
}

TEST(JobRecurrentJson, AWrittenJobReadsBackEqual)
{
    JobRecurrent plein = quotidien(7, 45, t0, t0.addSecs(30));
    plein.skills = {QStringLiteral("revue")};
    plein.dernierResultat = QStringLiteral("Vague 1/1");
    plein.dernierOk = false;
    plein.tirs = 4;
    plein.origine = OrigineJob::agent;
    plein.executeur = ExecuteurCible::ClaudeHeadless;
    const JobRecurrent nu = intervalle(90.5, t0);
    for (const JobRecurrent &j : {plein, nu}) {
        const QJsonObject o = j.versJson();
        EXPECT_EQ(JobRecurrent::depuisJson(o, t0.addYears(1)), j) << QJsonDocument(o).toJson().toStdString();
    }
    EXPECT_FALSE(nu.versJson().contains(QStringLiteral("dernierTir")));
    EXPECT_EQ(plein.versJson().value(QStringLiteral("executeur")).toString(), QStringLiteral("claude-headless"));
}

TEST(JobRecurrentJson, BadValuesTakeTheirDefaultsWithoutFailing)
{
    wxtest::EnFrancais fr;
    const auto lire = [](const char *json) {
        return JobRecurrent::depuisJson(QJsonDocument::fromJson(json).object(), t0);
    };
    const JobRecurrent vide = lire("{}");
    EXPECT_FALSE(vide.actif);
    EXPECT_EQ(vide.id.size(), 36);
    EXPECT_EQ(vide.origine, OrigineJob::agent);
    EXPECT_EQ(vide.executeur, ExecuteurCible::Auto);
    EXPECT_EQ(vide.creeA, t0);
    EXPECT_EQ(vide.planning, (JobPlanning{JobPlanning::Intervalle{3600}}));
    EXPECT_EQ(vide.tirs, 0);

    EXPECT_EQ(lire(R"({"planningType":"quotidien","heure":25,"minute":-3})").planning,
              (JobPlanning{JobPlanning::Quotidien{23, 0}}));
    EXPECT_EQ(lire(R"({"planningType":"quotidien","heure":1e300,"minute":"x"})").planning,
              (JobPlanning{JobPlanning::Quotidien{23, 0}}));
    EXPECT_EQ(lire(R"({"planningType":"Quotidien","heure":3})").planning, (JobPlanning{JobPlanning::Intervalle{3600}}));
    for (const char *json : {R"({"intervalle":0})", R"({"intervalle":-40})"}) {
        const JobRecurrent j = lire(json);
        EXPECT_EQ(j.planning, (JobPlanning{JobPlanning::Intervalle{1}})) << json;
        EXPECT_EQ(JobPlannings::libelle(j.planning), QStringLiteral("toutes les 1 s"));
    }
    EXPECT_EQ(lire(R"({"origine":"Humain"})").origine, OrigineJob::agent);
    EXPECT_EQ(lire(R"({"origine":"humain"})").origine, OrigineJob::humain);
    EXPECT_EQ(lire(R"({"executeur":"claude"})").executeur, ExecuteurCible::Auto);
    EXPECT_EQ(lire(R"({"executeur":"forge"})").executeur, ExecuteurCible::Forge);
    const JobRecurrent mauvais = lire(R"({"titre":3,"actif":"oui","skills":"revue","tirs":1.5,"dernierTir":"hier"})");
    EXPECT_EQ(mauvais.titre, QString());
    EXPECT_FALSE(mauvais.actif);
    EXPECT_TRUE(mauvais.skills.isEmpty());
    EXPECT_EQ(mauvais.tirs, 0);
    EXPECT_FALSE(mauvais.dernierTir);
}

TEST(JobsStore, AddReplacesInPlaceFlipsAndMarksAndUnknownIdsChangeNothing)
{
    JobsStore store;
    JobRecurrent a = intervalle(60, t0), b = intervalle(120, t0);
    store.ajouter(a);
    store.ajouter(b);
    a.titre = QStringLiteral("autre");
    store.ajouter(a);
    ASSERT_EQ(store.jobs().size(), 2);
    EXPECT_EQ(store.jobs().first().titre, QStringLiteral("autre"));

    EXPECT_EQ(store.basculer(b.id), false);
    EXPECT_EQ(store.basculer(b.id), true);
    store.marquerTir(a.id, t0.addSecs(5));
    store.marquerResultat(a.id, true, QStringLiteral("fini"));
    EXPECT_EQ(store.job(a.id)->tirs, 1);
    EXPECT_EQ(store.job(a.id)->dernierTir, t0.addSecs(5));
    EXPECT_EQ(store.job(a.id)->dernierResultat, QStringLiteral("fini"));

    const QList<JobRecurrent> avant = store.jobs();
    QSignalSpy changes(&store, &JobsStore::jobsChanged);
    EXPECT_EQ(store.basculer(QStringLiteral("inconnu")), std::nullopt);
    store.marquerTir(QStringLiteral("inconnu"), t0);
    store.marquerResultat(QStringLiteral("inconnu"), false, QStringLiteral("x"));
    EXPECT_FALSE(store.retirer(QStringLiteral("inconnu")));
    EXPECT_EQ(store.jobs(), avant);
    EXPECT_EQ(changes.count(), 0);
}

TEST(JobsStore, ANonObjectAmongGoodJobsCostsOnlyItself)
{
    const JobRecurrent a = intervalle(60, t0), b = quotidien(8, 0, t0);
    const QJsonArray tableau{a.versJson(), 42, QStringLiteral("job"), b.versJson()};
    EXPECT_EQ(JobsStore::depuisJson(tableau, t0), (QList<JobRecurrent>{a, b}));
}

} // namespace
