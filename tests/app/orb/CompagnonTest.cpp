#include "orb/Compagnon.h"
#include "orb/ModeleCompagnon.h"

#include "background/HeartbeatRunner.h"
#include "background/VeilleStore.h"
#include "missions/MissionStore.h"
#include "platform/NotificationsBureau.h"
#include "mcp/CockpitMCP.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "terminals/TerminauxStore.h"

#include "app/background/MissionsDeTest.h"
#include "app/state/EtatDeTest.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using enum HumeurCompagnon;

TEST(OrbeCompagnon, EachMoodHasItsStateAndTint)
{
    struct Cas {
        HumeurCompagnon humeur;
        OrbState etat;
        QColor teinte;
    };
    const QColor menthe(102, 212, 207), indigo(94, 92, 230);
    const Cas cas[] = {
        {souci, OrbState::solving, QColor(255, 69, 58)},    {attente, OrbState::searching, QColor(255, 159, 10)},
        {ecoute, OrbState::listening, QColor(100, 210, 255)}, {reflexion, OrbState::composing, QColor(191, 90, 242)},
        {travail, OrbState::working, menthe},                {repos, OrbState::breathing, menthe},
        {somnolence, OrbState::breathing, indigo},           {sommeil, OrbState::shaping, indigo},
    };
    for (const Cas &c : cas) {
        const Compagnon::Orbe o = Compagnon::orbe(c.humeur, 60, false, RegimeCompagnon::devant);
        EXPECT_EQ(o.etat, c.etat) << Humeurs::toRaw(c.humeur).toStdString();
        EXPECT_EQ(o.teinte, c.teinte) << Humeurs::toRaw(c.humeur).toStdString();
    }
}

TEST(OrbeCompagnon, TheRegimeAndReducedMotionSetThePaceAndThePause)
{
    struct Cas {
        HumeurCompagnon humeur;
        RegimeCompagnon regime;
        bool reduire;
        bool pause;
        double intervalle;
    };
    const Cas cas[] = {
        {travail, RegimeCompagnon::devant, false, false, 1.0 / 30},
        // At rest, ten frames a second, in front or behind.
        {repos, RegimeCompagnon::devant, false, false, 0.1},
        {somnolence, RegimeCompagnon::devant, false, false, 0.1},
        {sommeil, RegimeCompagnon::devant, false, false, 0.1},
        {travail, RegimeCompagnon::arrierePlan, false, false, 1.0 / 12},
        {repos, RegimeCompagnon::arrierePlan, false, false, 0.1},
        {travail, RegimeCompagnon::fige, false, true, 1},
        // Reduced motion pauses it everywhere and leaves the pace as it was.
        {travail, RegimeCompagnon::devant, true, true, 1.0 / 30},
        {repos, RegimeCompagnon::devant, true, true, 0.1},
        {ecoute, RegimeCompagnon::arrierePlan, true, true, 1.0 / 12},
    };
    for (const Cas &c : cas) {
        const Compagnon::Orbe o = Compagnon::orbe(c.humeur, 60, c.reduire, c.regime);
        EXPECT_EQ(o.pause, c.pause) << Humeurs::toRaw(c.humeur).toStdString() << ' ' << Compagnon::toRaw(c.regime).toStdString();
        EXPECT_DOUBLE_EQ(o.intervalle, c.intervalle)
            << Humeurs::toRaw(c.humeur).toStdString() << ' ' << Compagnon::toRaw(c.regime).toStdString();
    }
    for (const auto &[taille, attendue] : {std::pair{20.0, OrbSize::px20}, {21.0, OrbSize::px64}, {60.0, OrbSize::px64}})
        EXPECT_EQ(Compagnon::orbe(repos, taille, false, RegimeCompagnon::devant).taille, attendue) << taille;

    EXPECT_EQ(Compagnon::regime(true, true), RegimeCompagnon::fige);
    EXPECT_EQ(Compagnon::regime(true, false), RegimeCompagnon::fige);
    EXPECT_EQ(Compagnon::regime(false, true), RegimeCompagnon::devant);
    EXPECT_EQ(Compagnon::regime(false, false), RegimeCompagnon::arrierePlan);
}

TEST(OrbeCompagnon, TheLabelTranslatesItsWordButNotTheMoodsStatus)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(Compagnon::libelleAccessible(travail), QStringLiteral("Compagnon — au travail"));
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(Compagnon::libelleAccessible(travail), QStringLiteral("Companion — au travail"));
    Langue::setOverride(avant);
}

class SignauxCockpit : public wxtest::EtatDeTest {
protected:
    SessionTerminal travaille(const QString &id)
    {
        SessionTerminal s = wxtest::session(id, id);
        s.vie = EtatsTerminal::Vivant{};
        s.etatEcran = EtatEcran::travaille;
        return s;
    }
};

TEST_F(SignauxCockpit, NothingGoingOnIsRest)
{
    AppState &app = construire();
    EXPECT_EQ(Compagnon::signauxCompagnon(app), SignauxCompagnon{});
    ModeleCompagnon modele;
    modele.setApp(&app);
    EXPECT_EQ(modele.humeur(), QStringLiteral("repos"));
    EXPECT_EQ(modele.etatOrbe(), QStringLiteral("breathing"));
}

TEST_F(SignauxCockpit, WorkingTerminalsCountAndOneWaitingOutranksThem)
{
    AppState &app = construire();
    SessionTerminal attend = wxtest::session(QStringLiteral("term.3"), QStringLiteral("c"));
    attend.attendReponse = true;
    app.terminaux().setSessions({travaille(QStringLiteral("term.1")), travaille(QStringLiteral("term.2")), attend});
    const SignauxCompagnon s = Compagnon::signauxCompagnon(app);
    EXPECT_EQ(s.agentsActifs, 2);
    EXPECT_TRUE(s.attenteHumain);
    ModeleCompagnon modele;
    modele.setApp(&app);
    EXPECT_EQ(modele.humeur(), QStringLiteral("attente"));
    EXPECT_EQ(modele.etatOrbe(), QStringLiteral("searching"));

    // The waiting one answered: the two at work show.
    app.terminaux().setSessions({travaille(QStringLiteral("term.1")), travaille(QStringLiteral("term.2"))});
    EXPECT_EQ(modele.humeur(), QStringLiteral("travail"));
    EXPECT_EQ(modele.etatOrbe(), QStringLiteral("working"));
}

TEST_F(SignauxCockpit, AHeldToolCallWaitsForTheUser)
{
    AppState &app = construire();
    ModeleCompagnon modele;
    modele.setApp(&app);
    app.mcpCockpit().requestGreenLight(PendingToolCall{});
    EXPECT_TRUE(Compagnon::signauxCompagnon(app).attenteHumain);
    EXPECT_EQ(modele.humeur(), QStringLiteral("attente"));
}

TEST_F(SignauxCockpit, AFailureWorriesTheCompanionFor45Seconds)
{
    AppState &app = construire();
    app.terminaux().setSessions({travaille(QStringLiteral("term.1"))});
    ModeleCompagnon modele;
    modele.setApp(&app);
    app.veille().dernierEchec = horloge->maintenant().addSecs(-44);
    app.addHistory(QStringLiteral("✕"), QStringLiteral("échec"));
    EXPECT_TRUE(wxtest::attendre([&] { return modele.humeur() == QStringLiteral("souci"); }));
    EXPECT_EQ(modele.etatOrbe(), QStringLiteral("solving"));
    // No timer of its own: the next change read after the 45 seconds ends the worry.
    horloge->avancer(std::chrono::seconds(1));
    EXPECT_EQ(modele.humeur(), QStringLiteral("souci"));
    app.addHistory(QStringLiteral("✓"), QStringLiteral("autre chose"));
    EXPECT_TRUE(wxtest::attendre([&] { return modele.humeur() == QStringLiteral("travail"); }));
}

TEST_F(SignauxCockpit, AFailureTheHeartbeatDeliversTurnsTheOrbRed)
{
    struct Muettes final : NotifPorter {
        void deliver(const QString &, const QString &) override {}
        void badge(int) override {}
    };
    AppState &app = construire();
    app.installerHeartbeat(std::make_unique<HeartbeatRunner>(app, std::make_unique<Muettes>()));
    ModeleCompagnon modele;
    modele.setApp(&app);
    app.missionStore().ajouter(
        wxtest::missionDe(QStringLiteral("m1"), {wxtest::tacheDe(QStringLiteral("t1"), EtatTache::EnRevue,
                                                                 QStringLiteral("tests rouges"))}));
    ASSERT_EQ(app.heartbeatRunner().passe().size(), 1);
    EXPECT_TRUE(wxtest::attendre([&] { return modele.humeur() == QStringLiteral("souci"); }));
    EXPECT_EQ(modele.etatOrbe(), QStringLiteral("solving"));
}

TEST_F(SignauxCockpit, TheCompanionRestsOnceATerminalsRecentActivityEnds)
{
    // Work seen only from recent output: nothing else changes when it stops counting.
    AppState &app = construire();
    SessionTerminal s = wxtest::session(QStringLiteral("term.1"), QStringLiteral("a"));
    s.vie = EtatsTerminal::Vivant{};
    s.derniereActivite = horloge->maintenant();
    app.terminaux().setSessions({s});
    ModeleCompagnon modele;
    modele.setApp(&app);
    ASSERT_EQ(modele.humeur(), QStringLiteral("travail"));
    horloge->avancer(std::chrono::seconds(10));
    EXPECT_EQ(modele.humeur(), QStringLiteral("repos"));
}

// A calm orb breathes a while after its mood last changed, then keeps its frame: at rest the
// whole window would otherwise be drawn again for each of its frames, all day. A mood that
// tells of something under way never settles.
TEST_F(SignauxCockpit, ACalmOrbSettlesAfterAWhileAndAnyChangeWakesIt)
{
    AppState &app = construire();
    ModeleCompagnon modele;
    modele.setApp(&app);
    ASSERT_EQ(modele.humeur(), QStringLiteral("repos"));
    EXPECT_FALSE(modele.pose());
    horloge->avancer(ModeleCompagnon::avantDePoser - std::chrono::seconds(1));
    EXPECT_FALSE(modele.pose()) << "settled before its time";
    horloge->avancer(std::chrono::seconds(1));
    EXPECT_TRUE(modele.pose());

    // The pointer over it wakes it for as long again.
    modele.eveiller();
    EXPECT_FALSE(modele.pose());
    horloge->avancer(ModeleCompagnon::avantDePoser);
    EXPECT_TRUE(modele.pose());

    // Work wakes it and keeps it moving however long it lasts; back at rest it settles again.
    app.terminaux().setSessions({travaille(QStringLiteral("term.1"))});
    ASSERT_EQ(modele.humeur(), QStringLiteral("travail"));
    EXPECT_FALSE(modele.pose());
    horloge->avancer(4 * ModeleCompagnon::avantDePoser);
    EXPECT_FALSE(modele.pose()) << "a working orb settled";
    app.terminaux().setSessions({});
    ASSERT_EQ(modele.humeur(), QStringLiteral("repos"));
    EXPECT_FALSE(modele.pose());
    horloge->avancer(ModeleCompagnon::avantDePoser);
    EXPECT_TRUE(modele.pose());

    // Each mood in turn, left alone for twice the time: only the calm ones settle.
    struct Cas {
        const char *humeur;
        std::function<void()> mettre, defaire;
        bool sePose;
    };
    const Cas cas[] = {
        {"sommeil", [&] { app.setVeilleuse(true); }, [&] { app.setVeilleuse(false); }, true},
        {"attente", [&] { app.mcpCockpit().requestGreenLight(PendingToolCall{}); },
         [&] { app.mcpCockpit().cancelPendingTool(); }, false},
        {"travail", [&] { app.terminaux().setSessions({travaille(QStringLiteral("term.2"))}); },
         [&] { app.terminaux().setSessions({}); }, false},
    };
    for (const Cas &c : cas) {
        c.mettre();
        ASSERT_EQ(modele.humeur(), QString::fromLatin1(c.humeur));
        EXPECT_FALSE(modele.pose()) << c.humeur << ": a new mood shows still";
        horloge->avancer(2 * ModeleCompagnon::avantDePoser);
        EXPECT_EQ(modele.pose(), c.sePose) << c.humeur;
        c.defaire();
        ASSERT_EQ(modele.humeur(), QStringLiteral("repos")) << c.humeur;
    }
}

// An orb already still (reduced motion) has nothing to settle, and breathes a while once it
// may move again.
TEST_F(SignauxCockpit, AnOrbThatCannotMoveNeverSettlesAndBreathesOnceItMayMoveAgain)
{
    AppState &app = construire();
    ModeleCompagnon modele;
    modele.setReduireMouvement(true);
    modele.setApp(&app);
    ASSERT_TRUE(modele.pause());
    horloge->avancer(2 * ModeleCompagnon::avantDePoser);
    EXPECT_FALSE(modele.pose());
    modele.setReduireMouvement(false);
    ASSERT_FALSE(modele.pause());
    EXPECT_FALSE(modele.pose());
    horloge->avancer(ModeleCompagnon::avantDePoser);
    EXPECT_TRUE(modele.pose());
}

} // namespace
