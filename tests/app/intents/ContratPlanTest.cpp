#include "intents/ContratPlan.h"
#include "intents/Intents.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

TacheCrew tache(const char *id, const char *titre, QStringList apres = {})
{
    TacheCrew t = TacheCrew::nouvelle(u8(titre), u8(id));
    t.dependsOn = apres;
    return t;
}

QStringList deps(const QList<TacheCrew> &l)
{
    QStringList r;
    for (const TacheCrew &t : l)
        r << t.id + u':' + t.dependsOn.join(u',');
    return r;
}

TEST(ContratPlan, TheSpokenSummary)
{
    wxtest::EnFrancais fr;
    Mission m = Mission::nouvelle("P", "p", {tache("a", "A"), tache("b", "B"), tache("c", "C")});
    EXPECT_EQ(ContratPlan::resumeVocal(m, 3), u8("3 étapes : A, B, C. Je pars ?"));
    m.taches << tache("d", "D") << tache("e", "E");
    m.definitionOfDone = {CritereFin{"1", "x"}, CritereFin{"2", "y"}};
    EXPECT_EQ(ContratPlan::resumeVocal(m, 3), u8("5 étapes : A, B, C et 2 de plus, et 2 critères de fin. Je pars ?"));
    m.taches.clear();
    EXPECT_EQ(ContratPlan::resumeVocal(m, 3), u8("Je n'ai pas de plan à proposer."));
}

TEST(ContratPlan, TheRoleOfAStepAddedByVoice)
{
    struct Cas {
        const char *texte;
        AgentKind role;
    };
    for (const Cas c : {Cas{"teste puis cherche", AgentKind::Verificateur}, Cas{"lis le fichier", AgentKind::Chercheur},
                        Cas{"tout relis", AgentKind::Codeur}, Cas{"Résumé du jour", AgentKind::Scribe},
                        Cas{"Déployer", AgentKind::Codeur}})
        EXPECT_EQ(ContratPlan::agentPour(u8(c.texte)), c.role) << c.texte;
}

TEST(ContratPlan, AmendmentsKeepTheOrderingOfThePlan)
{
    wxtest::EnFrancais fr;
    const QList<TacheCrew> chaine{tache("a", "A"), tache("b", "Déploiement en recette", {"a"}), tache("c", "C", {"b", "a"})};
    using namespace Amendements;
    struct Cas {
        const char *nom;
        AmendementPlan amendement;
        QStringList deps;
        QString note;
    };
    const QList<Cas> cas{
        {"remove the middle", Retirer{2}, {"a:", "c:a"}, u8("Étape retirée : Déploiement en recette")},
        {"remove the first", Retirer{1}, {"b:", "c:b"}, u8("Étape retirée : A")},
        {"remove the last", Retirer{0}, {"a:", "b:a"}, u8("Étape retirée : C")},
        {"rank out of the plan", Retirer{7}, {"a:", "b:a", "c:b,a"}, u8("Il n'y a pas d'étape 7.")},
        {"by name", RetirerNommee{"deploiement"}, {"a:", "c:a"}, u8("Étape retirée : Déploiement en recette")},
        {"unknown name", RetirerNommee{"Zèbre"}, {"a:", "b:a", "c:b,a"}, u8("Aucune étape ne parle de « Zèbre ».")},
    };
    for (const Cas &c : cas) {
        const ContratPlan::Amende r = ContratPlan::appliquer(c.amendement, chaine);
        EXPECT_EQ(deps(r.taches), c.deps) << c.nom;
        EXPECT_EQ(r.note, c.note) << c.nom;
    }
    const ContratPlan::Amende ajout = ContratPlan::appliquer(Ajouter{"relecture"}, chaine);
    ASSERT_EQ(ajout.taches.size(), 4);
    EXPECT_EQ(ajout.taches.last().dependsOn, QStringList{"c"});
    EXPECT_EQ(ajout.taches.last().agent, AgentKind::Codeur);
    EXPECT_EQ(ajout.note, u8("Étape ajoutée : relecture"));
    EXPECT_TRUE(ContratPlan::appliquer(Ajouter{"x"}, {}).taches.first().dependsOn.isEmpty());
    EXPECT_EQ(ContratPlan::appliquer(Retirer{1}, {}).note, u8("Aucune étape à retirer."));
}

TEST(ContratPlan, AmendmentsReadFromTheUsersWords)
{
    using namespace Amendements;
    struct Cas {
        const char *dit;
        std::optional<AmendementPlan> lu;
    };
    const QList<Cas> cas{
        {"Ajoute une étape de tests d'intégration", Ajouter{"tests d integration"}},
        {"ajoute une etape", Ajouter{"une etape"}},
        {"ajoute", std::nullopt},
        {"retire", std::nullopt},
        {"retire la 2", Retirer{2}},
        {"supprime l'étape 2", Retirer{2}},
        {"delete the task 2", Retirer{2}},
        {"remove task 2", Retirer{2}},
        {"enleve la derniere", Retirer{0}},
        {"supprime la tache de revue", RetirerNommee{"revue"}},
        {"retire la tache 3 et 4", RetirerNommee{"3 et 4"}},
        {"valide le plan", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Intents::amendementPlan(u8(c.dit)), c.lu) << c.dit;
}

TEST(ContratPlan, TheRequestOfAMissionComesFromTheRawWords)
{
    struct Cas {
        const char *dit;
        std::optional<QString> demande;
    };
    const QList<Cas> cas{
        {"lance une mission : Ajouter la page de profil", u8("Ajouter la page de profil")},
        {"Lance une mission pour Réécrire l'Auth", u8("Réécrire l'Auth")},
        {"nouvelle mission", std::nullopt},
        {"décompose la migration, vite", u8("la migration, vite")},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Intents::demandeDeMission(u8(c.dit)), c.demande) << c.dit;
    EXPECT_TRUE(Intents::estOrdreNu("suspends la mission", {"suspends"}));
    EXPECT_FALSE(Intents::estOrdreNu("suspends la tache tests", {"suspends"}));
}

TEST(ContratPlan, JobsReadFromTheFoldedOrder)
{
    using I = IntentADE;
    using P = JobPlanning;
    struct Cas {
        const char *dit;
        std::optional<IntentADE> lu;
    };
    const QList<Cas> cas{
        {"cree un job sauvegarde chaque nuit", I{I::CreerJob{"sauvegarde", P{P::Quotidien{3, 0}}}}},
        {"programme un job de rapport tous les jours a 7 heures",
         I{I::CreerJob{"rapport", P{P::Quotidien{7, 0}}}}},
        {"programme un job de rapport tous les jours", I{I::CreerJob{"rapport", P{P::Quotidien{9, 0}}}}},
        {"ajoute un cron nettoyage toutes les 30 minutes",
         I{I::CreerJob{"nettoyage", P{P::Intervalle{1800}}}}},
        {"ajoute un cron nettoyage toutes les heures", I{I::CreerJob{"nettoyage", P{P::Intervalle{3600}}}}},
        {"ajoute un cron nettoyage tous les 2 jours", I{I::CreerJob{"nettoyage", P{P::Intervalle{172800}}}}},
        {"ajoute un cron nettoyage toutes les semaines", I{I::CreerJob{"nettoyage", P{P::Intervalle{3600}}}}},
        {"cree un job", I{I::CreerJob{"cree un job", P{P::Intervalle{3600}}}}},
        // The schedule right after the marker is no title: the title stands before the marker.
        {"create a review job every 2 hours", I{I::CreerJob{"review", P{P::Intervalle{7200}}}}},
        {"schedule a backup job every day", I{I::CreerJob{"backup", P{P::Quotidien{9, 0}}}}},
        // After a colon, the order as said; the schedule before it.
        {"crée un job toutes les 2 minutes : lis l'écran de Merlin",
         I{I::CreerJob{"lis l'écran de Merlin", P{P::Intervalle{120}}}}},
        {"crée un job chaque matin: vérifie toutes les 3 branches",
         I{I::CreerJob{"vérifie toutes les 3 branches", P{P::Quotidien{8, 0}}}}},
        {"lance le job backup", I{I::TirerJob{"backup"}}},
        {"desactive le job backup", I{I::BasculerJob{"backup", false}}},
        {"active le job backup", I{I::BasculerJob{"backup", true}}},
        {"le job backup", std::nullopt},
        {"lance le template revue de code pour le module paiement",
         I{I::LancerTemplate{"revue de code pour le module paiement"}}},
        {"annule la tache tests e2e", I{I::AnnulerTache{"tests e2e"}}},
        {"annule la mission", I{I::ArreterMission{}}},
        {"annule tout", I{I::ArreterMission{}}},
    };
    for (const Cas &c : cas) {
        const QString plie = Intents::plier(u8(c.dit));
        std::optional<IntentADE> lu = Intents::adeJobs(plie, u8(c.dit));
        if (!lu)
            lu = Intents::adeMissions(plie, u8(c.dit));
        EXPECT_EQ(lu, c.lu) << c.dit;
    }
}

} // namespace
