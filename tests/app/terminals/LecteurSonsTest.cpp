#include "terminals/LecteurSons.h"
#include "terminals/ServicesTerminauxEtat.h"
#include "terminals/TerminauxStore.h"

#include "app/state/EtatDeTest.h"
#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QSoundEffect>
#include <QThread>

namespace {

using SonsSysteme::Son;

constexpr Son tousLesSons[] = {Son::tink, Son::glass, Son::basso};

// Every effect is made, holds its own resource, and loads it, with or without a sound card.
void attendreSonsCharges(const LecteurSons &lecteur)
{
    for (Son son : tousLesSons) {
        const QSoundEffect *effet = lecteur.effet(son);
        ASSERT_NE(effet, nullptr);
        EXPECT_EQ(effet->source(), SonsSysteme::url(son));
        EXPECT_TRUE(wxtest::attendre([&] { return effet->status() == QSoundEffect::Ready; }, 3000))
            << effet->source().toString().toStdString() << " status " << effet->status();
    }
}

// The sounds asked to play; without an audio device a played effect stays playing.
std::vector<Son> sonsJoues(const LecteurSons &lecteur)
{
    std::vector<Son> joues;
    for (Son son : tousLesSons)
        if (lecteur.effet(son) && lecteur.effet(son)->isPlaying())
            joues.push_back(son);
    return joues;
}

TEST(LecteurSons, EffectsAreMadeOnFirstSoundThenReused)
{
    LecteurSons lecteur;
    for (Son son : tousLesSons)
        EXPECT_EQ(lecteur.effet(son), nullptr);

    lecteur.jouer(Son::glass, 0.3f);
    attendreSonsCharges(lecteur);
    const QSoundEffect *tink = lecteur.effet(Son::tink);

    lecteur.jouer(Son::tink, 0.8f);
    EXPECT_EQ(lecteur.effet(Son::tink), tink) << "the effect made ahead plays the first tink";
    EXPECT_EQ(sonsJoues(lecteur), (std::vector{Son::tink, Son::glass}));
}

TEST(LecteurSons, ASoundAskedAgainOverlapsTheOneStillRinging)
{
    LecteurSons lecteur;
    lecteur.jouer(Son::basso, 0.2f);
    attendreSonsCharges(lecteur);
    const QSoundEffect *premier = lecteur.effet(Son::basso);
    // Without an audio device a started effect never ends, so every copy stays busy.
    if (!premier->isPlaying())
        GTEST_SKIP() << "this machine's audio let the sound end at once";
    lecteur.jouer(Son::basso, 0.9f);
    const QSoundEffect *second = lecteur.effet(Son::basso);
    EXPECT_NE(second, premier);
    EXPECT_TRUE(premier->isPlaying()) << "the second sound does not cut the first";

    for (int i = 2; i < LecteurSons::copiesMax + 3; ++i)
        lecteur.jouer(Son::basso);
    EXPECT_EQ(lecteur.copies(Son::basso).size(), LecteurSons::copiesMax) << "copies are bounded";
    EXPECT_EQ(lecteur.copies(Son::tink).size(), 1);
}

TEST(LecteurSons, ASoundAskedFromAnotherThreadPlaysOnThePlayersThread)
{
    LecteurSons lecteur;
    QThread *fil = QThread::create([&] { lecteur.jouer(Son::basso); });
    fil->start();
    ASSERT_TRUE(fil->wait(5000));
    delete fil;

    ASSERT_TRUE(wxtest::attendre([&] { return lecteur.effet(Son::basso) != nullptr; }, 3000));
    for (Son son : tousLesSons)
        EXPECT_EQ(lecteur.effet(son)->thread(), lecteur.thread());
    EXPECT_EQ(sonsJoues(lecteur), std::vector{Son::basso});
}

class SonsDesTerminaux : public wxtest::EtatDeTest {
protected:
    const LecteurSons &lecteur(AppState &app)
    {
        auto *services = dynamic_cast<ServicesTerminauxEtat *>(app.terminaux().services());
        EXPECT_NE(services, nullptr);
        return services->lecteurSons();
    }
};

// Terminal events go through the event sounds, which stay silent in a test run: the player
// is never even asked to load a sound.
TEST_F(SonsDesTerminaux, TerminalEventsStaySilentInATestRun)
{
    AppState &app = construire();
    for (auto evenement :
         {ServicesTerminaux::Son::attention, ServicesTerminaux::Son::fin, ServicesTerminaux::Son::echec})
        app.terminaux().services()->jouerSon(evenement);
    SessionTerminal s;
    s.sessionId = QStringLiteral("term.1");
    s.cli = AgentCLI::claude();
    s.nom = QStringLiteral("Orion");
    s.vie = EtatsTerminal::Vivant{};
    app.terminaux().setSessions({s});
    app.terminaux().majVieTerminal(QStringLiteral("term.1"), EtatsTerminal::Echec{QStringLiteral("tmux introuvable")});
    QCoreApplication::processEvents();
    for (Son son : tousLesSons)
        EXPECT_EQ(lecteur(app).effet(son), nullptr);
}

} // namespace
