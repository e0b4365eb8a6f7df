#include "background/MissionsBench.h"

#include "../state/EtatDeTest.h"
#include "MissionsDeTest.h"

#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "support/Attente.h"
#include "support/Retenue.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(BoucleBrain, ThePromptsMarkersPickTheScriptedAnswer)
{
    const struct {
        const char *prompt;
        const char *cle;
        const char *valeur;
    } cas[] = {
        {"Plan with depends_on, then check the Definition of Done", "titre", "Rapport du crew"},
        {"Check the Definition of Done", "satisfaits", nullptr},
        {"Work log: three lines", "objectif", "Rassembler les faits du crew avant le rapport"},
    };
    for (const auto &c : cas) {
        const QJsonObject o = QJsonDocument::fromJson(MissionsBench::BoucleBrain::reponse(c.prompt).toUtf8()).object();
        ASSERT_TRUE(o.contains(QLatin1String(c.cle))) << c.prompt;
        if (c.valeur) {
            EXPECT_EQ(o.value(QLatin1String(c.cle)).toString(), QString::fromUtf8(c.valeur)) << c.prompt;
        }
    }
    EXPECT_EQ(MissionsBench::BoucleBrain::reponse("Bonjour"), QString());
    const MissionsBench::BoucleBrain cerveau;
    QString recu;
    const auto r = QCoro::waitFor(cerveau.completeStreaming("Work log:", 1, BrainTask::summary,
                                                            [&](const QString &t) { recu += t; }));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(recu, *r);
}

class MissionsBenchTest : public wxtest::EtatDeTest {
protected:
    TacheCrew tache(const QString &id, AgentKind agent)
    {
        TacheCrew t = wxtest::tacheDe(id, EtatTache::Active);
        t.agent = agent;
        return t;
    }
    ResultatTache executer(ExecuteurTache &e, const TacheCrew &t)
    {
        return QCoro::waitFor(e.executer(t, wxtest::missionDe("m1", {t})));
    }
};

TEST_F(MissionsBenchTest, TheVerifiersNoteWaitsOnceForApprovalThenIsPublished)
{
    AppState &app = construire();
    MissionBenchExecuteur e(app, dossier.filePath("forge"));
    const TacheCrew verif = tache("t2", AgentKind::Verificateur);
    EXPECT_EQ(executer(e, verif),
              ResultatTache(Resultats::BesoinHumain{QStringLiteral("en attente d'approbation : Publier la note → #crew")}));
    ASSERT_EQ(app.approbations().attentes().size(), 1);
    const ActionEnAttente a = app.approbations().attentes().first();
    EXPECT_EQ(a.tacheId, std::optional<QString>("t2"));
    EXPECT_TRUE(a.bloqueLaTache);
    EXPECT_FALSE(e.actionApprouvee);
    for (int fois = 0; fois < 2; ++fois)
        EXPECT_EQ(executer(e, verif),
                  ResultatTache(Resultats::Terminee{QStringLiteral("note publiée après approbation")}));
    EXPECT_TRUE(e.actionApprouvee);
    EXPECT_EQ(app.approbations().attentes().size(), 1) << "no second approval";

    EXPECT_EQ(executer(e, tache("t3", AgentKind::Chercheur)), ResultatTache(Resultats::Terminee{}));
    EXPECT_EQ(e.consignes.size(), 4) << "every instruction is recorded, the researcher's too";
}

TEST_F(MissionsBenchTest, TheCoderForgesTheReportThroughTheRealToolsAndCheck)
{
    AppState &app = construire();
    MissionBenchExecuteur e(app, dossier.filePath("forge"));
    const ResultatTache r = executer(e, tache("t1", AgentKind::Codeur));
    ASSERT_TRUE(std::holds_alternative<Resultats::Terminee>(r))
        << (std::holds_alternative<Resultats::Echec>(r) ? std::get<Resultats::Echec>(r).raison.toStdString() : "");
    ASSERT_TRUE(e.livraison.has_value());
    EXPECT_EQ(e.livraison->nom, QStringLiteral("rapport.md"));
    EXPECT_EQ(std::get<Resultats::Terminee>(r).resultat, std::optional(e.livraison->verdict));
    QFile f(e.livraison->chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.livraison->chemin.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("# Rapport de mission\n\nCrew : chercheur, vérificateur, codeur.\n"));
}

TEST_F(MissionsBenchTest, ACoderWhoseWorkSiteCannotBeMadeFailsAndRunsNoTool)
{
    AppState &app = construire();
    // A file where the work sites' folder should be.
    wxtest::ecrireFichier(dossier.filePath("occupe"), "x");
    MissionBenchExecuteur e(app, dossier.filePath("occupe"));
    const ResultatTache r = executer(e, tache("t1", AgentKind::Codeur));
    ASSERT_TRUE(std::holds_alternative<Resultats::Echec>(r));
    EXPECT_FALSE(std::get<Resultats::Echec>(r).raison.isEmpty());
    EXPECT_FALSE(e.livraison.has_value());
}

// A forge proposer playing fixed turns; past the script, its last turn again.
struct ProposeurScripte final : ForgeProposeur {
    explicit ProposeurScripte(QList<ForgeTour> t) : tours(std::move(t)) {}
    QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) override
    {
        co_return tours.value(contexte.tour, tours.last());
    }
    QList<ForgeTour> tours;
};

ForgeTour ecrire(const QString &chemin, const QString &contenu)
{
    const QJsonObject args{{"chemin", chemin}, {"contenu", contenu}};
    return ForgeTours::Appels{{ForgeAppelOutil{
        .id = "w1", .nom = "ecrire_fichier", .argsJSON = QString::fromUtf8(QJsonDocument(args).toJson())}}};
}

ForgeTour annoncer(const QStringList &rapports)
{
    ForgeTours::Fin fin{.artefacts = {}, .message = "rapport écrit"};
    for (const QString &nom : rapports)
        fin.artefacts.append(ForgeArtefact{.kind = ForgeArtefactKind::rapport, .nom = nom});
    return fin;
}

// A report that fails its check fails the coder's task with the check's sentence, and the
// delivery of the last good forge stays.
TEST_F(MissionsBenchTest, AReportThatFailsItsCheckFailsTheTaskAndKeepsTheLastDelivery)
{
    const struct {
        const char *nom;
        QList<ForgeTour> tours;
        QString raison;
    } cas[] = {
        {"an empty report",
         {ecrire("sortants/rapport.md", ""), annoncer({"rapport.md"})},
         "Le rapport « rapport.md » est vide."},
        {"a report announced but never written",
         {annoncer({"rapport.md"})},
         "Le rapport « rapport.md » est vide."},
        {"two bad reports: the first one's sentence",
         {ecrire("sortants/b.md", ""), annoncer({"a.md", "b.md"})},
         "Le rapport « a.md » est vide."},
        {"nothing announced", {annoncer({})}, "aucun livrable vérifié"},
    };
    AppState &app = construire();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        MissionBenchExecuteur e(app, dossier.filePath("forge"));
        const TacheCrew codeur = tache("t1", AgentKind::Codeur);
        ASSERT_TRUE(std::holds_alternative<Resultats::Terminee>(executer(e, codeur)));
        const std::optional<ForgeLivrable> bonne = e.livraison;
        ASSERT_TRUE(bonne.has_value());

        e.proposeur = std::make_shared<ProposeurScripte>(c.tours);
        EXPECT_EQ(executer(e, codeur), ResultatTache(Resultats::Echec{c.raison}));
        EXPECT_EQ(e.livraison, bonne);
    }
}

// The executor goes with its runner (a test's state torn down) while a forge turn is out: the
// turn that answers then writes nothing into it. Its place is scrubbed so that a write into it
// faults instead of passing unseen.
TEST_F(MissionsBenchTest, AForgeTurnThatAnswersOnceTheExecutorHasGoneWritesNothingIntoIt)
{
    // The canned turns, the announcing one held until the test lets it go.
    struct ProposeurRetenu final : ForgeProposeur {
        QCoro::Task<ResultatTour> prochainTour(ForgeContexteTour contexte) override
        {
            if (contexte.tour == 1)
                co_await retenue;
            QCoro::Task<ResultatTour> tour = canne.prochainTour(std::move(contexte));
            ResultatTour r = co_await std::move(tour);
            co_return r;
        }
        MissionBenchProposeur canne;
        wxtest::Retenue retenue;
    };
    AppState &app = construire();
    const auto retenu = std::make_shared<ProposeurRetenu>();
    alignas(MissionBenchExecuteur) std::byte place[sizeof(MissionBenchExecuteur)];
    auto *e = new (place) MissionBenchExecuteur(app, dossier.filePath("forge"));
    e->proposeur = retenu;
    const TacheCrew codeur = tache("t1", AgentKind::Codeur);
    QCoro::Task<ResultatTache> travail = e->executer(codeur, wxtest::missionDe("m1", {codeur}));
    ASSERT_TRUE(wxtest::attendre([&] { return retenu->retenue.enAttente(); }));
    e->~MissionBenchExecuteur();
    std::memset(place, 0xA5, sizeof place);
    retenu->retenue.lacher();
    EXPECT_TRUE(std::holds_alternative<Resultats::Echec>(QCoro::waitFor(std::move(travail))));
}

// The runner driven end to end: the coder's report is forged and checked, the verifier's note
// waits for the user, and once approved the mission finishes.
TEST_F(MissionsBenchTest, ACrewMissionForgesItsReportAndPublishesItsNoteOnceApproved)
{
    AppState &app = construire();
    auto executeur = std::make_unique<MissionBenchExecuteur>(app, dossier.filePath("forge"));
    MissionBenchExecuteur &banc = *executeur;
    app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(executeur)));
    app.missionRunner().surCloture = nullptr;
    TacheCrew ecrire = tache("t1", AgentKind::Codeur);
    TacheCrew verifier = tache("t2", AgentKind::Verificateur);
    ecrire.etat = verifier.etat = EtatTache::EnAttente;
    verifier.dependsOn = {"t1"};
    app.missionStore().ajouter(Mission::nouvelle("Rapport du crew", "demande", {ecrire, verifier}, {}, "m1"));

    QCoro::waitFor(app.missionRunner().lancer("m1"));
    const auto etatDe = [&](const char *id) { return app.missionStore().tache(QString::fromLatin1(id))->etat; };
    EXPECT_EQ(etatDe("t1"), EtatTache::Terminee);
    EXPECT_EQ(etatDe("t2"), EtatTache::BesoinHumain);
    ASSERT_EQ(app.approbations().attentes().size(), 1);
    ASSERT_TRUE(banc.livraison.has_value());
    EXPECT_EQ(banc.livraison->nom, QStringLiteral("rapport.md"));

    trancherApprobation(app, app.approbations().attentes().first().id, DecisionApprobation::Approuver, "");
    ASSERT_TRUE(wxtest::attendre([&] { return etatDe("t2") == EtatTache::Terminee; }));
    EXPECT_TRUE(banc.actionApprouvee);
    EXPECT_EQ(MissionCalcul::statut(*app.missionStore().mission("m1")), EtatMission::Terminee);
}

TEST_F(MissionsBenchTest, TheNightsVerifierWaitsOnceAndEveryRunIsRecorded)
{
    AppState &app = construire();
    VeilleBenchExecuteur e(app);
    const TacheCrew verif = tache("t2", AgentKind::Verificateur);
    EXPECT_EQ(executer(e, verif),
              ResultatTache(Resultats::BesoinHumain{QStringLiteral("en attente d'approbation : Publier la note de nuit → #crew")}));
    EXPECT_EQ(executer(e, verif), ResultatTache(Resultats::Terminee{QStringLiteral("fait")}));
    EXPECT_EQ(executer(e, tache("t1", AgentKind::Codeur)), ResultatTache(Resultats::Terminee{QStringLiteral("fait")}));
    EXPECT_EQ(app.approbations().attentes().size(), 1);
    EXPECT_EQ(e.jouees, (QStringList{"Tâche t2", "Tâche t2", "Tâche t1"}));
}

} // namespace
