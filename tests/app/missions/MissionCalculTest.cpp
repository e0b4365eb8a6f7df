#include "missions/AttentionCalcul.h"
#include "missions/MissionCalcul.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

using E = EtatTache;

TacheCrew t(const QString &id, E etat, QStringList deps = {}, AgentKind agent = AgentKind::Codeur)
{
    TacheCrew x;
    x.id = id;
    x.etat = etat;
    x.dependsOn = std::move(deps);
    x.agent = agent;
    return x;
}

Mission m(QList<TacheCrew> taches, EtatMission stocke = EtatMission::Planifiee)
{
    Mission x;
    x.id = QStringLiteral("M");
    x.taches = std::move(taches);
    x.statut = stocke;
    return x;
}

// A task whose run failed: under review with the tool's reason.
TacheCrew echouee(const QString &id, const QString &raison = QStringLiteral("Not logged in"))
{
    TacheCrew x = t(id, E::EnRevue);
    x.raison = raison;
    return x;
}

// The mission with an approved definition of done, its criteria met or not.
Mission avecDod(Mission x, std::initializer_list<bool> satisfaits, bool approuve = true)
{
    int n = 0;
    for (bool s : satisfaits)
        x.definitionOfDone.append(CritereFin{QString::number(++n), QStringLiteral("critère"), s});
    x.dodApprouve = approuve;
    return x;
}

} // namespace

TEST(MissionCalcul, StatusFollowsTheTasksButKeepsTheStops)
{
    const struct {
        const char *nom;
        Mission mission;
        EtatMission attendu;
    } cas[] = {
        {"sans tâche", m({}), EtatMission::Planifiee},
        {"sans tâche, en cours stocké", m({}, EtatMission::EnCours), EtatMission::Planifiee},
        {"terminée et annulée", m({t("A", E::Terminee), t("B", E::Annulee)}), EtatMission::Terminee},
        {"toutes annulées", m({t("A", E::Annulee), t("B", E::Annulee)}), EtatMission::Annulee},
        {"annulée stockée", m({t("A", E::Terminee)}, EtatMission::Annulee), EtatMission::Annulee},
        {"arrêt temps", m({t("A", E::Active)}, EtatMission::ArretTemps), EtatMission::ArretTemps},
        {"arrêt blocage", m({}, EtatMission::ArretBlocage), EtatMission::ArretBlocage},
        {"terminée et en attente", m({t("A", E::Terminee), t("B", E::EnAttente)}), EtatMission::EnCours},
        {"fenêtre épuisée", m({t("A", E::RateLimited), t("B", E::EnAttente)}), EtatMission::EnCours},
        {"besoin de vous", m({t("A", E::BesoinHumain), t("B", E::Terminee)}), EtatMission::BesoinHumain},
        {"terminée stockée, tout attend", m({t("A", E::EnAttente)}, EtatMission::Terminee),
         EtatMission::Planifiee},
        // A failed task is not work in progress: it waits for the user's review.
        {"échouée, la suite attend", m({echouee("A"), t("B", E::EnAttente, {"A"})}),
         EtatMission::BesoinHumain},
        {"échouée à côté d'une active", m({echouee("A"), t("B", E::Active)}), EtatMission::BesoinHumain},
        {"en revue sans raison", m({t("A", E::EnRevue), t("B", E::EnAttente)}), EtatMission::EnCours},
        {"en revue, raison blanche", m({echouee("A", QStringLiteral(" \n")), t("B", E::EnAttente)}),
         EtatMission::EnCours},
        // Criteria never confirmed are not met.
        {"critères non confirmés", avecDod(m({t("A", E::Terminee)}), {true, false}),
         EtatMission::BesoinHumain},
        {"critères confirmés", avecDod(m({t("A", E::Terminee)}), {true, true}), EtatMission::Terminee},
        {"définition non approuvée", avecDod(m({t("A", E::Terminee)}), {false}, false),
         EtatMission::Terminee},
        {"critères en suspens, tout annulé", avecDod(m({t("A", E::Annulee)}), {false}), EtatMission::Annulee},
        {"critères en suspens, annulée stockée",
         avecDod(m({t("A", E::Terminee)}, EtatMission::Annulee), {false}), EtatMission::Annulee},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MissionCalcul::statut(c.mission), c.attendu) << c.nom;
}

TEST(MissionCalcul, ProgressCountsWavesAndFinishedTasks)
{
    wxtest::EnFrancais fr;
    using P = MissionCalcul::Progression;
    const struct {
        const char *nom;
        Mission mission;
        P attendu;
        const char *resume;
    } cas[] = {
        {"vide", m({}), P{0, 1, 0, 0, 0.0}, "Vague 0/1 · 0 tâches sur 0"},
        {"cycle", m({t("A", E::Terminee, {"B"}), t("B", E::Active, {"A"})}), P{0, 1, 1, 2, 0.5},
         "Vague 0/1 · 1 tâches sur 2"},
        {"revue et annulée réglées, rien de fait", m({t("A", E::EnRevue), t("B", E::Annulee)}),
         P{1, 1, 0, 2, 0.0}, "Vague 1/1 · 0 tâches sur 2"},
        {"deuxième de trois vagues",
         m({t("A", E::Terminee), t("B", E::Terminee), t("C", E::Terminee, {"A"}), t("D", E::Terminee, {"A"}),
            t("E", E::BesoinHumain, {"B"}), t("F", E::EnAttente, {"C"}), t("G", E::RateLimited, {"E"})}),
         P{2, 3, 4, 7, 4.0 / 7.0}, "Vague 2/3 · 4 tâches sur 7 · 1 attend de vous"},
        {"tout réglé", m({t("A", E::Terminee), t("B", E::Terminee, {"A"})}), P{2, 2, 2, 2, 1.0},
         "Vague 2/2 · 2 tâches sur 2"},
        {"une échouée", m({t("A", E::Terminee), echouee("B"), t("C", E::EnAttente, {"B"})}),
         P{2, 2, 1, 3, 1.0 / 3.0}, "Vague 2/2 · 1 tâches sur 3 · 1 en échec"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(MissionCalcul::progression(c.mission), c.attendu) << c.nom;
        EXPECT_EQ(MissionCalcul::resume(c.mission), QString::fromUtf8(c.resume)) << c.nom;
    }
}

TEST(MissionCalcul, ShortTitles)
{
    wxtest::EnFrancais fr;
    const QString cent(100, u'x');
    const struct {
        QString titre;
        QString attendu;
    } cas[] = {
        {"   \n ", "Mission"},
        {"...", "..."},
        {cent, QString(59, u'x') + u'…'},
        {"Passe en 2.5 puis publie", "Passe en 2"},
        {"  Refais la page\net le reste ", "Refais la page"},
        {". Deuxième phrase", "Deuxième phrase"},
        // User-visible characters: an emoji or a letter with its combining accent counts once.
        {QString(58, u'a') + QStringLiteral("e\u0301😀z"), QString(58, u'a') + QStringLiteral("e\u0301…")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MissionCalcul::titreCourt(c.titre, 60), c.attendu) << c.titre.toStdString();
}

TEST(AttentionCalcul, MissionsAgentsAndWhatWaitsForTheUser)
{
    using A = Attention;
    EXPECT_EQ(AttentionCalcul::agreger({A::Fini, A::Travaille}), A::Travaille);
    EXPECT_EQ(AttentionCalcul::agreger({A::Repos, A::Fini}), A::Fini);
    EXPECT_EQ(AttentionCalcul::agreger({A::BesoinDeVous, A::Travaille}), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::agreger({}), A::Repos);

    EXPECT_EQ(AttentionCalcul::mission(m({t("A", E::RateLimited), t("B", E::EnAttente)})), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::mission(m({t("A", E::BesoinHumain)}, EtatMission::Annulee)), A::Repos);
    EXPECT_EQ(AttentionCalcul::mission(m({t("A", E::Active)}, EtatMission::ArretTemps)), A::Travaille);
    EXPECT_EQ(AttentionCalcul::mission(m({t("A", E::Terminee), t("B", E::Annulee)})), A::Fini);

    EXPECT_EQ(AttentionCalcul::agent(AgentKind::Scribe, AgentStatus::Listening, {}), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::agent(AgentKind::Scribe, AgentStatus::Idle,
                                     {m({t("A", E::Terminee, {}, AgentKind::Scribe), t("B", E::Active)})}),
              A::Fini);
    // Cancelled missions count for an agent.
    EXPECT_EQ(AttentionCalcul::agent(AgentKind::Codeur, AgentStatus::Done,
                                     {m({t("A", E::BesoinHumain)}, EtatMission::Annulee)}),
              A::BesoinDeVous);

    // A failed task waits for the user, it is not at work; so do criteria left unconfirmed.
    EXPECT_EQ(AttentionCalcul::tache(echouee("A")), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::tache(t("A", E::EnRevue)), A::Travaille);
    EXPECT_EQ(AttentionCalcul::mission(m({echouee("A"), t("B", E::EnAttente, {"A"})})), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::mission(avecDod(m({t("A", E::Terminee)}), {false})), A::BesoinDeVous);
    EXPECT_EQ(AttentionCalcul::mission(avecDod(m({t("A", E::Terminee)}), {true})), A::Fini);
    EXPECT_EQ(AttentionCalcul::agent(AgentKind::Codeur, AgentStatus::Idle, {m({echouee("A")})}),
              A::BesoinDeVous);

    const QList<Mission> missions{m({t("A", E::BesoinHumain), t("B", E::RateLimited), t("C", E::Active)}),
                                  m({t("D", E::BesoinHumain)}, EtatMission::Annulee)};
    EXPECT_EQ(AttentionCalcul::compteBesoin(missions, 2), 4);
    EXPECT_EQ(AttentionCalcul::compteBesoin(missions, -1), 2);
    EXPECT_EQ(AttentionCalcul::compteBesoin({m({echouee("A"), t("B", E::EnRevue)})}, 0), 1);
}
