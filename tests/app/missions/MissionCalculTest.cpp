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
        {"terminée stockée, tout attend", m({t("A", E::EnAttente)}, EtatMission::Terminee), EtatMission::Planifiee},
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
        {"revue et annulée réglées, rien de fait", m({t("A", E::EnRevue), t("B", E::Annulee)}), P{1, 1, 0, 2, 0.0},
         "Vague 1/1 · 0 tâches sur 2"},
        {"deuxième de trois vagues",
         m({t("A", E::Terminee), t("B", E::Terminee), t("C", E::Terminee, {"A"}), t("D", E::Terminee, {"A"}),
            t("E", E::BesoinHumain, {"B"}), t("F", E::EnAttente, {"C"}), t("G", E::RateLimited, {"E"})}),
         P{2, 3, 4, 7, 4.0 / 7.0}, "Vague 2/3 · 4 tâches sur 7 · 1 attend de vous"},
        {"tout réglé", m({t("A", E::Terminee), t("B", E::Terminee, {"A"})}), P{2, 2, 2, 2, 1.0},
         "Vague 2/2 · 2 tâches sur 2"},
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

    const QList<Mission> missions{m({t("A", E::BesoinHumain), t("B", E::RateLimited), t("C", E::Active)}),
                                  m({t("D", E::BesoinHumain)}, EtatMission::Annulee)};
    EXPECT_EQ(AttentionCalcul::compteBesoin(missions, 2), 4);
    EXPECT_EQ(AttentionCalcul::compteBesoin(missions, -1), 2);
}
