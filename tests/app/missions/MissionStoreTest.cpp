#include "app/state/EtatDeTest.h"
#include "canvas/Choregraphe.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "missions/RafraichirMission.h"
#include "session/SessionCockpit.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using E = EtatTache;

TacheCrew tacheStockee(const QString &id, E etat = E::EnAttente, AgentKind agent = AgentKind::Codeur)
{
    TacheCrew x = TacheCrew::nouvelle(id, id);
    x.etat = etat;
    x.agent = agent;
    x.outilCourant = etat == E::Active ? std::optional<QString>(QStringLiteral("Bash")) : std::nullopt;
    return x;
}

Mission missionStockee(const QString &id, QList<TacheCrew> taches,
                       EtatMission statut = EtatMission::Planifiee)
{
    Mission x = Mission::nouvelle(QStringLiteral("Titre ") + id, QStringLiteral("demande"), std::move(taches), {}, id);
    x.statut = statut;
    return x;
}

} // namespace

TEST(MissionStore, AddReplaceUpdateAndLookUp)
{
    MissionStore store;
    QSignalSpy changements(&store, &MissionStore::missionsChanged);
    store.ajouter(missionStockee("A", {tacheStockee("a1")}));
    store.ajouter(missionStockee("B", {tacheStockee("a1"), tacheStockee("b2")}));
    EXPECT_EQ(store.missions()[0].id, QStringLiteral("B"));
    // Same id: replaced where it stands, stored as given even when its state disagrees.
    store.ajouter(missionStockee("A", {tacheStockee("a1", E::Terminee)}, EtatMission::EnCours));
    ASSERT_EQ(store.missions().size(), 2);
    EXPECT_EQ(store.missions()[1].statut, EtatMission::EnCours);
    EXPECT_EQ(changements.size(), 3);

    // The same task id in two missions: the newest mission's task.
    EXPECT_EQ(store.tache("a1")->etat, E::EnAttente);
    EXPECT_EQ(store.missionDe("b2")->id, QStringLiteral("B"));
    EXPECT_FALSE(store.tache("zz"));

    // A written state is replaced by the derived one, but for the stops.
    const struct {
        QList<TacheCrew> taches;
        EtatMission ecrit;
        EtatMission attendu;
    } cas[] = {
        {{tacheStockee("x", E::Terminee), tacheStockee("y", E::Annulee)},
         EtatMission::Terminee,
         EtatMission::Terminee},
        {{tacheStockee("x", E::Terminee), tacheStockee("y", E::BesoinHumain)},
         EtatMission::Terminee,
         EtatMission::BesoinHumain},
        {{tacheStockee("x", E::Active)}, EtatMission::ArretTemps, EtatMission::ArretTemps},
        {{tacheStockee("x", E::Active)}, EtatMission::ArretBlocage, EtatMission::ArretBlocage},
        {{tacheStockee("x", E::Active)}, EtatMission::Annulee, EtatMission::Annulee},
    };
    for (const auto &c : cas) {
        const auto apres = store.maj("A", [&](Mission &x) {
            x.statut = EtatMission::Planifiee;
            x.taches = c.taches;
            x.statut = c.ecrit;
        });
        ASSERT_TRUE(apres);
        EXPECT_EQ(apres->statut, c.attendu);
        EXPECT_EQ(store.mission("A")->statut, c.attendu);
    }
    EXPECT_FALSE(store.maj("Z", [](Mission &) { ADD_FAILURE(); }));

    Mission remplacee = missionStockee("B", {tacheStockee("b9", E::Active)});
    EXPECT_EQ(store.remplacer(remplacee)->statut, EtatMission::EnCours);
    EXPECT_FALSE(store.remplacer(missionStockee("Z", {})));
    EXPECT_EQ(store.missions().size(), 2);
}

TEST(MissionStore, TransitionsGoThroughTheTaskTable)
{
    MissionStore store;
    store.ajouter(missionStockee(
        "A", {tacheStockee("a1"), tacheStockee("a2", E::Terminee), tacheStockee("a3", E::Annulee)}));
    EXPECT_TRUE(store.transition("A", "a1", E::Revendiquee));
    EXPECT_EQ(store.mission("A")->statut, EtatMission::EnCours);
    EXPECT_FALSE(store.transition("A", "a1", E::Terminee));
    EXPECT_TRUE(store.transition("A", "a1", E::Revendiquee, QStringLiteral("encore")));
    EXPECT_EQ(store.tache("a1")->raison, QStringLiteral("encore"));
    EXPECT_FALSE(store.transition("A", "a2", E::Active));
    EXPECT_FALSE(store.transition("A", "a3", E::Active));
    EXPECT_TRUE(store.transition("A", "a3", E::EnAttente));
    EXPECT_FALSE(store.transition("A", "zz", E::Active));
    EXPECT_FALSE(store.transition("Z", "a1", E::Active));
}

TEST(MissionStore, RestoreInFlightAndRemoval)
{
    MissionStore store;
    QList<Mission> lues{
        missionStockee("A",
                       {tacheStockee("a1", E::Active), tacheStockee("a2", E::BesoinHumain),
                        tacheStockee("a3", E::Revendiquee), tacheStockee("a4", E::RateLimited),
                        tacheStockee("a5", E::EnRevue), tacheStockee("a6", E::Terminee)},
                       EtatMission::BesoinHumain),
        missionStockee("B", {tacheStockee("b1", E::Revendiquee), tacheStockee("b2", E::Active)},
                       EtatMission::Annulee)};
    store.restaurer(lues);
    const Mission a = *store.mission("A");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.taches[i].etat, E::EnAttente) << i;
        EXPECT_TRUE(a.taches[i].reprenable) << i;
    }
    EXPECT_EQ(a.taches[4].etat, E::EnRevue);
    EXPECT_FALSE(a.taches[4].reprenable);
    EXPECT_EQ(a.taches[5].etat, E::Terminee);
    EXPECT_EQ(a.statut, EtatMission::EnCours);
    EXPECT_EQ(store.mission("B")->statut, EtatMission::Annulee);

    store.transition("A", "a1", E::Revendiquee);
    store.maj("B", [](Mission &x) { x.taches[0].etat = E::Active; });
    EXPECT_EQ(store.tachesEnVol(), 1); // the cancelled mission's tasks do not count

    store.setTacheCourante(AgentKind::Codeur, QStringLiteral("a1"));
    store.setTacheCourante(AgentKind::Scribe, QStringLiteral("b1"));
    QSignalSpy courantes(&store, &MissionStore::tacheCouranteChanged);
    store.retirer("Z");
    EXPECT_EQ(store.missions().size(), 2);
    EXPECT_EQ(courantes.size(), 0);
    store.retirer("B");
    EXPECT_EQ(store.missions().size(), 1);
    EXPECT_EQ(store.tacheCourante(), (QMap<AgentKind, QString>{{AgentKind::Codeur, QStringLiteral("a1")}}));
    EXPECT_EQ(courantes.size(), 1);
}

class RafraichirMissionTest : public wxtest::EtatDeTest {};

TEST_F(RafraichirMissionTest, LaysOutSavesAndSpeaksOnlyWhenAsked)
{
    AppState &app = construire();
    QSignalSpy passes(&app.choregraphe(), &Choregraphe::passe);
    app.missionStore().ajouter(
        missionStockee("A", {tacheStockee("a1", E::Terminee), tacheStockee("a2", E::BesoinHumain)}));
    app.missionStore().ajouter(missionStockee("B", {tacheStockee("b1", E::Terminee)}));
    app.missionStore().ajouter(
        missionStockee("C", {tacheStockee("c1", E::Terminee), tacheStockee("c2", E::Active)}));

    rafraichirMission(app, "A", false);
    ASSERT_EQ(passes.size(), 1);
    EXPECT_EQ(passes[0][0].toString(), QStringLiteral("mission-maj"));
    EXPECT_TRUE(passes[0][1].toBool());
    EXPECT_FALSE(passes[0][2].toBool());
    EXPECT_TRUE(app.history().isEmpty());
    EXPECT_TRUE(parole->dites.isEmpty());
    horloge->avancer(1s); // the save asked for lands
    app.session().sauvegarde().attendreEcritures();
    EXPECT_TRUE(QFile::exists(app.session().sauvegarde().fichier()));

    rafraichirMission(app, "C", true);
    EXPECT_EQ(app.history().first().glyph, QStringLiteral("•"));
    EXPECT_EQ(app.history().first().text, QStringLiteral("Vague 1/1 · 1 tâches sur 2"));
    EXPECT_TRUE(parole->dites.isEmpty());

    rafraichirMission(app, "A", true);
    EXPECT_EQ(app.history().first().text, QStringLiteral("Mission en attente de vous : Titre A"));
    rafraichirMission(app, "B", true);
    EXPECT_EQ(app.history().first().glyph, QStringLiteral("✓"));
    EXPECT_EQ(app.history().first().text, QStringLiteral("Mission terminée : Titre B"));
    EXPECT_EQ(parole->dites,
              (QStringList{QStringLiteral("La mission « Titre A » attend de vous."), QStringLiteral("Mission terminée : Titre B.")}));

    const auto lignes = app.history().size();
    rafraichirMission(app, "Z", true);
    EXPECT_EQ(app.history().size(), lignes);
}

TEST_F(RafraichirMissionTest, TheStateOwnsTheStoreAndTheQueue)
{
    AppState &app = construire();
    EXPECT_TRUE(app.missionStore().missions().isEmpty());
    EXPECT_TRUE(app.approbations().attentes().isEmpty());
    EXPECT_EQ(app.property("missionStore").value<MissionStore *>(), &app.missionStore());
}
