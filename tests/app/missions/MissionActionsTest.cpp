#include "../state/EtatDeTest.h"
#include "ExecuteurFactice.h"

#include "canvas/Choregraphe.h"
#include "memory/MemoireCrew.h"
#include "missions/ApprobationsEtat.h"
#include "missions/CrewExecuteur.h"
#include "missions/FileApprobations.h"
#include "missions/MissionActions.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/RepriseFenetree.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/LayoutStore.h"

#include "FluxQt.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using wxtest::ExecuteurFactice;

using wxtest::u8;

class MissionActionsTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        auto e = std::make_unique<ExecuteurFactice>();
        executeur = e.get();
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(e)));
    }
    TacheCrew tache(const char *id, EtatTache etat, AgentKind role = AgentKind::Codeur)
    {
        TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Tâche ") + u8(id), u8(id));
        t.etat = etat;
        t.agent = role;
        return t;
    }
    QString poser(QList<TacheCrew> taches, const char *id = "m1")
    {
        Mission m = Mission::nouvelle("Profil", "profil", taches, {}, u8(id));
        m.statut = MissionCalcul::statut(m);
        etat->missionStore().ajouter(m);
        return m.id;
    }
    // Holds an action of the mission; the decision it got, once it ran.
    std::shared_ptr<std::optional<bool>> tenir(const QString &mission, const QString &tacheId,
                                               bool bloque = true)
    {
        auto decision = std::make_shared<std::optional<bool>>();
        ActionEnAttente a;
        a.id = QStringLiteral("a-") + tacheId;
        a.agent = AgentKind::Codeur;
        a.missionId = mission;
        a.tacheId = tacheId;
        a.titre = "Commande shell";
        a.cible = "git push";
        a.bloqueLaTache = bloque;
        differerApprobation(*etat, a, [decision](bool oui) -> QCoro::Task<> {
            *decision = oui;
            co_return;
        });
        return decision;
    }
    QStringList textesHistorique() const
    {
        QStringList h;
        for (const HistoryEntry &e : etat->history())
            h << e.text;
        return h;
    }
    ExecuteurFactice *executeur = nullptr;
};

TEST_F(MissionActionsTest, CancellingStopsTheRunsAndWithdrawsWhatTheMissionHolds)
{
    const QString id = poser(
        {tache("a", EtatTache::Active), tache("b", EtatTache::EnAttente), tache("c", EtatTache::Terminee)});
    const auto decision = tenir(id, "a");
    annulerMission(*etat, id);
    const Mission m = *etat->missionStore().mission(id);
    EXPECT_EQ(m.statut, EtatMission::Annulee);
    EXPECT_EQ(m.taches[0].etat, EtatTache::Annulee);
    EXPECT_EQ(m.taches[0].raison, u8("annulée par l'humain"));
    EXPECT_EQ(m.taches[1].etat, EtatTache::Annulee);
    EXPECT_EQ(m.taches[2].etat, EtatTache::Terminee);
    EXPECT_EQ(executeur->interrompues, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
    ASSERT_TRUE(wxtest::attendre([&] { return decision->has_value(); }));
    EXPECT_FALSE(**decision) << "the held gesture never runs";
    EXPECT_TRUE(textesHistorique().contains(u8("Mission annulée : Profil")));
    for (const QString &l : textesHistorique())
        EXPECT_FALSE(l.startsWith(u8("Refusé"))) << "a withdrawal is no refusal";
    EXPECT_TRUE(QDir(etat->memoireCrew().leconsDossier().racine).entryList({"*.md"}).isEmpty())
        << "no lesson";

    // Resuming a cancelled mission plays nothing.
    reprendreMission(*etat, id);
    QTest::qWait(20);
    EXPECT_TRUE(executeur->journal.isEmpty());
    EXPECT_EQ(etat->missionStore().mission(id)->statut, EtatMission::Annulee);
}

TEST_F(MissionActionsTest, ClosingForgetsTheMissionItsNodeAndItsHeldActions)
{
    const QString id = poser({tache("a", EtatTache::Active)});
    const QString noeud = QStringLiteral("mission.") + id;
    etat->geo().setPosition(noeud, {10, 10});
    etat->geo().setSize(noeud, {300, 200});
    etat->choregraphe().setEpingles({noeud, "autre"});
    tenir(id, "a");
    fermerMission(*etat, id);
    EXPECT_FALSE(etat->missionStore().mission(id));
    EXPECT_FALSE(etat->geo().position(noeud));
    EXPECT_FALSE(etat->geo().size(noeud));
    EXPECT_EQ(etat->choregraphe().epingles(), QSet<QString>{"autre"});
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
    EXPECT_EQ(executeur->interrompues, QStringList{"a"});
}

TEST_F(MissionActionsTest, ResumingPutsBackWhatMayBeRetriedAndRunsTheMission)
{
    executeur->bloquer = false;
    const QString id =
        poser({tache("a", EtatTache::BesoinHumain), tache("b", EtatTache::EnRevue, AgentKind::Chercheur),
               tache("c", EtatTache::Terminee)});
    reprendreMission(*etat, id);
    ASSERT_TRUE(
        wxtest::attendre([&] { return etat->missionStore().tache("a")->etat == EtatTache::Terminee; }));
    ASSERT_TRUE(wxtest::attendre([&] { return etat->missionRunner().enVol().isEmpty(); }));
    // A task in review has no way back to waiting: only the one that waited for the user ran.
    EXPECT_EQ(executeur->journal, (QStringList{u8("debut:Tâche a"), u8("fin:Tâche a")}));
    EXPECT_EQ(etat->missionStore().tache("b")->etat, EtatTache::EnRevue);
}

TEST_F(MissionActionsTest, DecisionsOnHeldActions)
{
    const QString id =
        poser({tache("a", EtatTache::Active), tache("b", EtatTache::Active, AgentKind::Chercheur)});
    // Two tasks in flight: actions that need the user are held.
    EXPECT_EQ(modeApprobation(*etat), ModeApprobation::differe);
    tenir(id, "a");
    tenir(id, "b");
    EXPECT_EQ(etat->missionStore().tache("a")->etat, EtatTache::BesoinHumain);

    // A refusal with a reason puts the task up for review and leaves a lesson.
    trancherApprobation(*etat, "a-a", DecisionApprobation::Refuser, "  trop risqué \n");
    EXPECT_EQ(etat->missionStore().tache("a")->etat, EtatTache::EnRevue);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return !QDir(etat->memoireCrew().leconsDossier().racine).entryList({"*.md"}).isEmpty(); }));
    const QString racine = etat->memoireCrew().leconsDossier().racine;
    QFile lecon(QDir(racine).filePath(QDir(racine).entryList({"*.md"}).first()));
    ASSERT_TRUE(lecon.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(lecon.readAll());
    EXPECT_TRUE(texte.contains(
        u8("L'action « Commande shell — git push » a été refusée.\n\nRaison donnée : trop risqué\n\n"
           "À l'avenir : ne pas relancer cette action sans accord explicite.")))
        << texte;
    EXPECT_TRUE(texte.contains("Profil"));

    // An approval sends the task back, resumable, and runs the mission again.
    executeur->bloquer = false;
    trancherApprobation(*etat, "a-b", DecisionApprobation::Approuver, "");
    const TacheCrew b = *etat->missionStore().tache("b");
    EXPECT_TRUE(b.reprenable);
    EXPECT_EQ(b.journalExtrait, u8("Action approuvée par l'humain : Commande shell — git push"));
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->journal.contains(u8("fin:Tâche b")); }));
    EXPECT_FALSE(etat->revueApprobationsProposee);
    // Deciding it again does nothing.
    const qsizetype lignes = etat->history().size();
    trancherApprobation(*etat, "a-b", DecisionApprobation::Refuser, "");
    EXPECT_EQ(etat->history().size(), lignes);
}

TEST_F(MissionActionsTest, AHeldGestureOfAClosedMissionNeverRuns)
{
    const QString id = poser({tache("a", EtatTache::Active)});
    etat->missionStore().setTacheCourante(AgentKind::Codeur, "a");
    int gestes = 0;
    differerGeste(*etat, AgentKind::Codeur, ApprobationCategorie::Livraison, "Livrer", std::nullopt,
                  std::nullopt, std::nullopt, [&gestes]() -> QCoro::Task<void> {
                      ++gestes;
                      co_return;
                  });
    ASSERT_EQ(etat->approbations().attentes().size(), 1);
    const ActionEnAttente action = etat->approbations().attentes().first();
    EXPECT_EQ(action.missionId, id);
    EXPECT_EQ(action.tacheId, "a");
    EXPECT_TRUE(action.bloqueLaTache);
    // Approved after its mission was cancelled elsewhere and closed: the gesture does not run.
    etat->missionStore().retirer(id);
    trancherApprobation(*etat, action.id, DecisionApprobation::Approuver, "");
    QTest::qWait(30);
    EXPECT_EQ(gestes, 0);
    // The same gesture with no mission runs once approved.
    etat->missionStore().setTacheCourante(AgentKind::Codeur, std::nullopt);
    differerGeste(*etat, AgentKind::Codeur, ApprobationCategorie::Livraison, "Livrer", std::nullopt,
                  std::nullopt, std::nullopt, [&gestes]() -> QCoro::Task<void> {
                      ++gestes;
                      co_return;
                  });
    trancherApprobation(*etat, etat->approbations().attentes().first().id, DecisionApprobation::Approuver,
                        "");
    EXPECT_TRUE(wxtest::attendre([&] { return gestes == 1; }));
}

TEST_F(MissionActionsTest, WhatTheCrewExecutorReadsOnceTheWorkReturned)
{
    const QString id = poser({tache("a", EtatTache::Active)});
    const TacheCrew a = *etat->missionStore().tache("a");
    const CrewExecuteur::Trace vierge = CrewExecuteur::releve(*etat, AgentKind::Codeur);
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, vierge), ResultatTache{Resultats::Terminee{}});

    // An action that does not block the task does not hold it; one that does, with an empty target.
    tenir(id, "a", false);
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, vierge), ResultatTache{Resultats::Terminee{}});
    ActionEnAttente b;
    b.id = "bloque";
    b.tacheId = "a";
    b.titre = "Supprimer";
    b.cible = "";
    b.bloqueLaTache = true;
    etat->approbations().empiler(b, [](bool) -> QCoro::Task<> { co_return; });
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, vierge),
              ResultatTache{Resultats::BesoinHumain{u8("en attente d'approbation : Supprimer")}});
    etat->approbations().trancher("bloque", DecisionApprobation::Refuser);

    // A question for this role raised by this work counts; one left from before does not.
    PendingClarification q;
    q.prompt = "Quel dossier ?";
    q.agent = AgentKind::Codeur;
    q.askedAt = horloge->maintenant();
    etat->orchestrator().setPendingClarification(q);
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, vierge),
              ResultatTache{Resultats::BesoinHumain{"Quel dossier ?"}});
    const CrewExecuteur::Trace avecQuestion = CrewExecuteur::releve(*etat, AgentKind::Codeur);
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, avecQuestion), ResultatTache{Resultats::Terminee{}});
    q.agent = AgentKind::Scribe;
    etat->orchestrator().setPendingClarification(q);
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, vierge), ResultatTache{Resultats::Terminee{}});
    etat->orchestrator().setPendingClarification(std::nullopt);

    // A panel this work put in error fails the task; an error left from before does not.
    etat->log(AgentKind::Codeur, u8("✕"), "Compilation impossible");
    etat->setStatus(AgentKind::Codeur, AgentStatus::Error);
    EXPECT_EQ(
        CrewExecuteur::issue(*etat, a, vierge),
        ResultatTache{Resultats::Echec{u8("Compilation impossible · Réessayez, ou dites « relance ».")}});
    EXPECT_EQ(CrewExecuteur::issue(*etat, a, CrewExecuteur::releve(*etat, AgentKind::Codeur)),
              ResultatTache{Resultats::Terminee{}});
}

TEST_F(MissionActionsTest, TheTaskToShowAndWhetherItCanBe)
{
    TacheCrew fini = tache("f", EtatTache::Terminee);
    fini.sessionHeadless = "s-f";
    TacheCrew attend = tache("w", EtatTache::BesoinHumain);
    attend.sessionHeadless = "s-w";
    TacheCrew actif = tache("x", EtatTache::Active);
    actif.sessionHeadless = "s-x";
    TacheCrew vide = tache("v", EtatTache::Terminee);
    vide.sessionHeadless = "";
    poser({fini, actif}, "m1");  // the older mission
    poser({attend, vide}, "m2"); // the newer one, first in the store
    EXPECT_EQ(tacheAMontrer(*etat, std::nullopt)->id, "x") << "a running one wins over one that waits";
    EXPECT_EQ(tacheAMontrer(*etat, QStringLiteral("m2"))->id, "w");
    EXPECT_EQ(tacheAMontrer(*etat, QStringLiteral("inconnue"))->id, "x");
    etat->missionStore().maj("m1", [](Mission &m) { m.statut = EtatMission::Annulee; });
    EXPECT_EQ(tacheAMontrer(*etat, std::nullopt)->id, "w") << "a cancelled mission is skipped";
    EXPECT_EQ(tacheAMontrer(*etat, QStringLiteral("m1"))->id, "x") << "unless named";
    etat->missionStore().maj("m2", [](Mission &m) { m.taches[0].etat = EtatTache::Terminee; });
    EXPECT_EQ(tacheAMontrer(*etat, QStringLiteral("m2"))->id, "v") << "else the last candidate";

    using namespace RepriseFenetree;
    EXPECT_EQ(verdict(std::nullopt, false), Verdict{Verdicts::Refus{u8("Cette tâche n'existe plus.")}});
    EXPECT_EQ(verdict(vide, false),
              Verdict{Verdicts::Refus{u8("« Tâche v » n'a pas encore de session à montrer.")}});
    EXPECT_EQ(verdict(actif, true), Verdict{Verdicts::ReprendreEnVol{"s-x"}});
    EXPECT_EQ(verdict(actif, false), Verdict{Verdicts::Reprendre{"s-x"}});
    // Refused: a toast and speech, nothing opened.
    EXPECT_FALSE(montrerTacheEnFenetre(*etat, "v"));
    EXPECT_TRUE(parole->dites.contains(u8("« Tâche v » n'a pas encore de session à montrer.")));
    // A task with a session but no work site never opens in the state directory.
    EXPECT_FALSE(montrerTacheEnFenetre(*etat, "x"));
    EXPECT_TRUE(parole->dites.contains(u8("« Tâche x » n'a pas de chantier : rien ne s'ouvre.")))
        << parole->dites;
    EXPECT_TRUE(etat->fenetresMontrer.isEmpty());

    // Both refusals quote the title by whole characters.
    const QString fusee = QStringLiteral("\U0001F680");
    TacheCrew sansSession = tache("e1", EtatTache::Terminee);
    sansSession.titre = fusee.repeated(70);
    TacheCrew sansChantier = tache("e2", EtatTache::Terminee);
    sansChantier.titre = fusee.repeated(70);
    sansChantier.sessionHeadless = "s-e2";
    poser({sansSession, sansChantier}, "m3");
    EXPECT_FALSE(montrerTacheEnFenetre(*etat, "e1"));
    EXPECT_FALSE(montrerTacheEnFenetre(*etat, "e2"));
    EXPECT_TRUE(
        parole->dites.contains(u8("« ") + fusee.repeated(60) + u8(" » n'a pas encore de session à montrer.")))
        << parole->dites;
    EXPECT_TRUE(parole->dites.contains(u8("« ") + fusee.repeated(60) +
                                       u8(" » n'a pas de chantier : rien ne s'ouvre.")))
        << parole->dites;
}

} // namespace
