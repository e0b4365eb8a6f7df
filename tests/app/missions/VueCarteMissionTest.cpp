#include "missions/VueCarteMission.h"

#include "missions/OrchestrateurPrompt.h"

#include "FluxQt.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

TacheCrew tache(const char *id, EtatTache etat, QStringList apres = {}, AgentKind role = AgentKind::Codeur)
{
    TacheCrew t = TacheCrew::nouvelle(QStringLiteral("T") + u8(id), u8(id));
    t.etat = etat;
    t.dependsOn = apres;
    t.agent = role;
    return t;
}

using Pied = VueCarteMission::Pied;
const VueCarteMission::Rappels tous{true, true, true, true, true};

TEST(VueCarteMission, WavesRowsAndCriteria)
{
    wxtest::EnFrancais fr;
    Mission m = Mission::nouvelle("", "d",
                                  {tache("a", EtatTache::Terminee), tache("b", EtatTache::Active, {}, AgentKind::Chercheur),
                                   tache("c", EtatTache::EnAttente, {"a", "b"}, AgentKind::Verificateur)},
                                  {CritereFin{"k1", "Un", true}, CritereFin{"k2", "Deux", false}});
    m.taches[1].outilCourant = "Bash ls";
    m.taches[1].raison = "cachée tant qu'elle tourne";
    m.taches[1].coutUSD = 0.004;
    m.taches[1].sessionHeadless = "s";
    const VueCarteMission v = VueCarteMission::de(m, tous);
    EXPECT_EQ(v.titre, u8("Mission"));
    EXPECT_EQ(v.detail, u8("en cours"));
    EXPECT_EQ(v.attention, Attention::Travaille);
    EXPECT_TRUE(v.actif);
    EXPECT_EQ(v.capsules, (QStringList{"warnCourant", "stroke"}));
    ASSERT_EQ(v.lignes.size(), 3);
    EXPECT_EQ(v.lignes[0].vague, "V1");
    EXPECT_EQ(v.lignes[2].vague, "V2");
    EXPECT_TRUE(v.lignes[0].estompe);
    EXPECT_EQ(v.lignes[1].outil, "Bash ls");
    EXPECT_FALSE(v.lignes[1].raison) << "a reason hides while the task runs";
    EXPECT_EQ(v.lignes[1].cout, u8("< 0,01 $"));
    EXPECT_TRUE(v.lignes[1].oeil);
    EXPECT_TRUE(v.lignes[1].pause);
    EXPECT_FALSE(v.lignes[0].oeil);
    EXPECT_EQ(v.lignes[1].couleur, "ok");
    EXPECT_EQ(v.lignes[2].symbole, "checkmark.seal.fill");
    EXPECT_EQ(v.lignes[1].accessible, u8("Tb — active"));
    EXPECT_EQ(v.compteur, "1/2");

    // A cycle leaves no waves: one capsule, every row V1.
    Mission cycle = Mission::nouvelle("C", "d", {tache("a", EtatTache::EnAttente, {"b"}), tache("b", EtatTache::EnAttente, {"a"})});
    const VueCarteMission vc = VueCarteMission::de(cycle, tous);
    EXPECT_EQ(vc.capsules, QStringList{"stroke"});
    EXPECT_EQ(vc.lignes[1].vague, "V1");
    // Every wave settled: the last stays current, the others are past.
    Mission fini = Mission::nouvelle("F", "d", {tache("a", EtatTache::Terminee), tache("b", EtatTache::Terminee, {"a"})});
    EXPECT_EQ(VueCarteMission::de(fini, tous).capsules, (QStringList{"ok", "warnCourant"}));
}

// A failed task is shown failed with the tool's reason, not at work; a refused one not done.
TEST(VueCarteMission, FailedAndRefusedTasksSayWhatBecameOfThem)
{
    wxtest::EnFrancais fr;
    Mission m = Mission::nouvelle("M", "d",
                                  {tache("a", EtatTache::EnRevue), tache("b", EtatTache::EnAttente, {"a"}),
                                   tache("c", EtatTache::Terminee), tache("d", EtatTache::Terminee)});
    m.taches[0].raison = u8("Not logged in · Please run /login");
    m.taches[2].gestesRefuses = 1;
    m.taches[2].coutUSD = 0.02;
    m.taches[2].raison = u8("Le cache est vidé.");
    m.taches[3].coutUSD = 0.02;
    const VueCarteMission v = VueCarteMission::de(m, tous);
    EXPECT_EQ(v.detail, u8("besoin de vous"));
    EXPECT_EQ(v.attention, Attention::BesoinDeVous);
    EXPECT_TRUE(v.resume.endsWith(u8("1 en échec"))) << v.resume.toStdString();

    const auto &echec = v.lignes[0];
    EXPECT_TRUE(echec.echec);
    EXPECT_EQ(echec.raison, u8("Not logged in · Please run /login"));
    EXPECT_EQ(echec.attention, Attention::BesoinDeVous) << "no spinner for a run that ended";

    const auto &refusee = v.lignes[2];
    EXPECT_TRUE(refusee.refuse);
    EXPECT_FALSE(refusee.estompe);
    EXPECT_EQ(refusee.raison, u8("1 geste(s) refusé(s) par le feu vert"));
    EXPECT_FALSE(v.lignes[3].refuse);
    EXPECT_TRUE(v.lignes[3].estompe);
    EXPECT_FALSE(v.lignes[3].raison);

    // The tasks a later goal pass adds come after the work done.
    Mission suite = Mission::nouvelle(
        "S", "d", {tache("a", EtatTache::Terminee), tache("b", EtatTache::Terminee, {"a"})});
    PasseOrchestrateur passe;
    passe.taches = {TacheCrew::nouvelle("Relis", u8("r"))};
    const Mission appliquee = PasseOrchestrateur::appliquer(suite, passe);
    EXPECT_EQ(appliquee.taches.last().dependsOn, QStringList{"b"});
    EXPECT_EQ(VueCarteMission::de(appliquee, tous).lignes.last().vague, "V3");
}

TEST(VueCarteMission, TheFooterFollowsWhereTheMissionStands)
{
    const VueCarteMission::Rappels aucun{};
    struct Cas {
        const char *nom;
        bool attente, reprenable, termine;
        VueCarteMission::Rappels rappels;
        Pied pied;
        bool reprendre, abandonner, partir, toutArreter;
        bool annulee = false, enSuspens = false;
    };
    const QList<Cas> cas{
        // A cancelled mission has nothing left to stop.
        {"cancelled", false, false, false, tous, Pied::reprise, false, false, false, false, true},
        // Criteria never confirmed: the user resumes (the judge is asked again) or stops.
        {"criteria unconfirmed", false, false, true, tous, Pied::reprise, true, false, false, true, false,
         true},
        {"proposed, resumable too", true, true, false, tous, Pied::validation, false, true, true, false},
        {"proposed, no callbacks", true, false, false, aucun, Pied::validation, false, false, false, false},
        {"resumable", false, true, false, tous, Pied::reprise, true, false, false, true},
        {"resumable, no callbacks", false, true, false, aucun, Pied::reprise, false, false, false, false},
        {"running", false, false, false, tous, Pied::reprise, false, false, false, true},
        {"finished", false, false, true, tous, Pied::reprise, false, false, false, false},
        {"nothing to offer", false, false, false, aucun, Pied::aucun, false, false, false, false},
    };
    for (const Cas &c : cas) {
        Mission m = Mission::nouvelle("M", "d", {tache("a", c.termine ? EtatTache::Terminee : EtatTache::EnAttente)});
        m.attenteValidation = c.attente;
        m.taches[0].reprenable = c.reprenable;
        if (c.annulee)
            m.statut = EtatMission::Annulee;
        if (c.enSuspens) {
            m.definitionOfDone = {CritereFin{"k", "Prouvé", false}};
            m.dodApprouve = true;
        }
        const VueCarteMission v = VueCarteMission::de(m, c.rappels);
        EXPECT_EQ(v.noteDod.has_value(), c.enSuspens) << c.nom;
        EXPECT_EQ(v.pied, c.pied) << c.nom;
        EXPECT_EQ(v.reprendre, c.reprendre) << c.nom;
        EXPECT_EQ(v.abandonner, c.abandonner) << c.nom;
        EXPECT_EQ(v.partir, c.partir) << c.nom;
        EXPECT_EQ(v.toutArreter, c.toutArreter) << c.nom;
    }
    // No task: one stroke capsule and the stop button alone.
    const VueCarteMission vide = VueCarteMission::de(Mission::nouvelle("V", "d", {}), tous);
    EXPECT_EQ(vide.capsules, QStringList{"stroke"});
    EXPECT_TRUE(vide.toutArreter);
    EXPECT_TRUE(vide.criteres.isEmpty());
}

} // namespace
