#include "background/PasseDeNuit.h"

#include "../state/EtatDeTest.h"
#include "MissionsDeTest.h"

#include "background/MissionsBench.h"
#include "background/VeilleStore.h"
#include "brains/QuotaCache.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"

#include "support/Attente.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TacheCrew tacheNuit(const QString &id, EtatTache etat, bool reprenable = false)
{
    TacheCrew t = wxtest::tacheDe(id, etat);
    t.reprenable = reprenable;
    return t;
}

Mission missionNuit(const QString &id, QList<TacheCrew> taches, EtatMission statut = EtatMission::EnCours)
{
    return wxtest::missionDe(id, std::move(taches), statut);
}

QList<TacheCrew> serie(const QString &prefixe, int n, EtatTache etat, bool reprenable = false)
{
    QList<TacheCrew> r;
    for (int i = 0; i < n; ++i)
        r.append(tacheNuit(prefixe + QString::number(i), etat, reprenable));
    return r;
}

QStringList ids(const QList<PlanVeille::Acte> &actes)
{
    QStringList r;
    for (const auto &a : actes)
        r.append(a.tacheId);
    return r;
}

TEST(PlanVeille, BudgetsCapTheNightAndWhatWasPreparedIsSkippedSilently)
{
    const QList<Mission> missions{
        missionNuit("m1", serie("r", 8, EtatTache::EnAttente, true) + serie("d", 25, EtatTache::Terminee)),
        missionNuit("m2", {tacheNuit("v1", EtatTache::EnRevue), tacheNuit("a1", EtatTache::EnAttente),
                           tacheNuit("x", EtatTache::Active)}),
        missionNuit("m3", {tacheNuit("d-fin", EtatTache::Terminee), tacheNuit("v-fin", EtatTache::EnRevue)},
                    EtatMission::Terminee),
        missionNuit("m4", {tacheNuit("r-ann", EtatTache::EnAttente, true)}, EtatMission::Annulee),
    };
    const PlanVeille p = VeilleLogic::plan(missions, {}, 6, 20);
    EXPECT_EQ(ids(p.reprises), (QStringList{"r0", "r1", "r2", "r3", "r4", "r5"}));
    EXPECT_EQ(p.distillations.size(), 20);
    EXPECT_EQ(ids(p.revues), QStringList{"v1"});
    EXPECT_EQ(p.horsBudget, 2 + 5);
    EXPECT_EQ(p.reprises.first(), (PlanVeille::Acte{"m1", "r0", "Tâche r0"}));

    // Already prepared tonight: neither planned nor counted over budget.
    const PlanVeille encore = VeilleLogic::plan(missions, {"distillation:d0", "reprise:r0", "revue:v1"}, 6, 20);
    EXPECT_EQ(ids(encore.reprises).first(), QStringLiteral("r1"));
    EXPECT_EQ(ids(encore.distillations).first(), QStringLiteral("d1"));
    EXPECT_TRUE(encore.revues.isEmpty());
    EXPECT_EQ(encore.horsBudget, 1 + 4);
    EXPECT_EQ(VeilleLogic::plan(missions, {}, 0, -1).horsBudget, 8 + 25);
}

BrainQuota quota(const QString &brain, QList<double> pourcents, std::optional<double> solde = std::nullopt)
{
    BrainQuota q;
    q.brain = brain;
    q.soldeUSD = solde;
    for (double p : pourcents)
        q.fenetres.append({QStringLiteral("5h"), p, std::nullopt});
    return q;
}

TEST(PlanVeille, AResumptionNeedsAQuarterOfSomeBrainsTightestWindow)
{
    const struct {
        const char *nom;
        QList<BrainQuota> quotas;
        bool suffisant;
        const char *ligne;
    } cas[] = {
        {"no reading", {}, true, "Fenêtre d'abonnement trop courte — aucune relance cette nuit."},
        {"a balance only", {quota("openrouter", {}, 3.5)}, true,
         "Fenêtre trop courte (Openrouter à 0 %) — aucune relance cette nuit."},
        {"75 %", {quota("claude", {10, 75})}, true, "Fenêtre trop courte (Claude à 75 %) — aucune relance cette nuit."},
        {"75.1 %", {quota("claude", {75.1, 3})}, false, "Fenêtre trop courte (Claude à 75 %) — aucune relance cette nuit."},
        {"81.6 % and another with room", {quota("claude", {81.6}), quota("codex cli", {40})}, true,
         "Fenêtre trop courte (Claude à 82 %) — aucune relance cette nuit."},
        {"both tight", {quota("codex cli", {90.4}), quota("claude", {80})}, false,
         "Fenêtre trop courte (Codex Cli à 90 %) — aucune relance cette nuit."},
    };
    Langue::setOverride(AppLanguage::Fr);
    for (const auto &c : cas) {
        EXPECT_EQ(VeilleLogic::fenetreSuffisante(c.quotas, 25), c.suffisant) << c.nom;
        EXPECT_EQ(VeilleLogic::ligneAbstention(c.quotas), QString::fromUtf8(c.ligne)) << c.nom;
    }
    Langue::setOverride(std::nullopt);
}

TEST(PlanVeille, ALocalReviewReadsOnlyTheWorkspacesDeliverables)
{
    Langue::setOverride(AppLanguage::Fr);
    QTemporaryDir chantier;
    ASSERT_TRUE(QDir(chantier.path()).mkpath("sortants"));
    for (const char *nom : {"b.csv", "a.xlsx"}) {
        QFile f(chantier.path() + "/sortants/" + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir vide;
    const struct {
        const char *nom;
        std::optional<QString> chemin;
        std::optional<QString> raison;
        RevueLocale::Verdict attendu;
    } cas[] = {
        {"two deliverables", chantier.path(), "tests rouges", {true, "T — 2 livrable(s) prêt(s) à valider", {"a.xlsx", "b.csv"}}},
        {"empty with a reason", vide.path(), "tests rouges", {false, "T — à arbitrer : tests rouges", {}}},
        {"no workspace, a blank reason", std::nullopt, " \n", {false, "T — aucun livrable dans le chantier", {}}},
        {"a missing folder", "/nonexistent/chantier", std::nullopt, {false, "T — aucun livrable dans le chantier", {}}},
    };
    for (const auto &c : cas) {
        TacheCrew t = TacheCrew::nouvelle("T", "t");
        t.chantierChemin = c.chemin;
        t.raison = c.raison;
        EXPECT_EQ(RevueLocale::lire(t), c.attendu) << c.nom;
    }
    Langue::setOverride(std::nullopt);
}

class PasseDeNuitTest : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        QuotaCache::shared().oublier();
        EtatDeTest::TearDown();
    }
};

TEST_F(PasseDeNuitTest, TheNightResumesWhatWasSuspendedAndReviewsOnceWithinTheNight)
{
    AppState &app = construire();
    auto banc = std::make_unique<MissionsBench::BoucleExecuteur>();
    auto *joue = banc.get();
    app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(banc)));
    app.missionRunner().surCloture = nullptr;
    TacheCrew revue = tacheNuit("v1", EtatTache::EnRevue);
    revue.raison = QStringLiteral("tests rouges");
    // The history quotes the first 90 characters: here the 90th is an emoji.
    const QString titreLong = QString(89, u'a') + QStringLiteral("😀😀");
    TacheCrew revueLongue = tacheNuit("v2", EtatTache::EnRevue);
    revueLongue.titre = titreLong;
    app.missionStore().ajouter(missionNuit("m1", {tacheNuit("r1", EtatTache::EnAttente, true)}));
    app.missionStore().ajouter(missionNuit("m2", {revue, revueLongue}));
    app.setVeilleuse(true);
    app.veille().nightLog = NightLog::fresh(horloge->maintenant());

    bool fini = false;
    [&]() -> QCoro::Task<void> {
        co_await PasseDeNuit::nightHuntBacklogPass(app);
        fini = true;
    }();
    ASSERT_TRUE(wxtest::attendre([&] { return fini; }, 20000));
    EXPECT_FALSE(app.veille().nightHuntInProgress);
    EXPECT_EQ(joue->jouees, QStringList{"Tâche r1"});
    const NightLog &log = *app.veille().nightLog;
    ASSERT_EQ(log.preparations.size(), 3);
    EXPECT_EQ(log.preparations[0].source, QStringLiteral("reprise"));
    EXPECT_EQ(log.preparations[1].titre, QStringLiteral("Tâche v1 — à arbitrer : tests rouges"));
    const QString constatLong = titreLong + QStringLiteral(" — aucun livrable dans le chantier");
    EXPECT_EQ(log.preparations[2].titre, constatLong);
    EXPECT_EQ(log.echecs, (QStringList{"Tâche v1 — à arbitrer : tests rouges", constatLong}));
    EXPECT_EQ(log.preparedIds, (QSet<QString>{"reprise:r1", "revue:v1", "revue:v2"}));
    EXPECT_EQ(app.history().first().text,
              QStringLiteral("Veille — revue : ") + QString(89, u'a') + QStringLiteral("😀"));

    // A second pass the same night finds the review done already.
    fini = false;
    [&]() -> QCoro::Task<void> {
        co_await PasseDeNuit::veillePasse(app);
        fini = true;
    }();
    ASSERT_TRUE(wxtest::attendre([&] { return fini; }, 20000));
    EXPECT_EQ(app.veille().nightLog->preparations.size(), 3);
}

TEST_F(PasseDeNuitTest, NoRoomInAnyWindowLeavesTheResumptionsForLater)
{
    AppState &app = construire();
    app.missionStore().ajouter(missionNuit("m1", serie("r", 3, EtatTache::EnAttente, true)));
    app.setVeilleuse(true);
    app.veille().nightLog = NightLog::fresh(horloge->maintenant());
    // Left out: no forge brain in this state, so the cache is read as it is.
    QuotaCache::shared().poser(quota("claude", {80}));
    QuotaCache::shared().poser(quota("codex", {90}));
    bool fini = false;
    [&]() -> QCoro::Task<void> {
        co_await PasseDeNuit::veillePasse(app);
        fini = true;
    }();
    ASSERT_TRUE(wxtest::attendre([&] { return fini; }, 20000));
    EXPECT_EQ(app.veille().nightLog->abstentionsQuota, 3);
    EXPECT_TRUE(app.veille().nightLog->preparations.isEmpty());
    EXPECT_EQ(app.history().first().text, QStringLiteral("Fenêtre trop courte (Codex à 90 %) — aucune relance cette nuit."));
}

} // namespace
