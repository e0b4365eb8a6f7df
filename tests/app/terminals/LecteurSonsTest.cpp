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

    lecteur.jouer(Son::glass);
    attendreSonsCharges(lecteur);
    const QSoundEffect *tink = lecteur.effet(Son::tink);
    const QSoundEffect *glass = lecteur.effet(Son::glass);

    lecteur.jouer(Son::tink);
    lecteur.jouer(Son::glass);
    EXPECT_EQ(lecteur.effet(Son::tink), tink);
    EXPECT_EQ(lecteur.effet(Son::glass), glass);
    EXPECT_EQ(sonsJoues(lecteur), (std::vector{Son::tink, Son::glass}));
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

TEST_F(SonsDesTerminaux, EachEventPlaysItsOwnSound)
{
    const struct {
        ServicesTerminaux::Son evenement;
        Son son;
    } cas[] = {
        {ServicesTerminaux::Son::attention, Son::tink},
        {ServicesTerminaux::Son::fin, Son::glass},
        {ServicesTerminaux::Son::echec, Son::basso},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(static_cast<int>(c.evenement));
        AppState &app = construire();
        app.terminaux().services()->jouerSon(c.evenement);
        attendreSonsCharges(lecteur(app));
        EXPECT_EQ(sonsJoues(lecteur(app)), std::vector{c.son});
    }
}

TEST_F(SonsDesTerminaux, AnEndingTerminalRingsForItsOutcome)
{
    const struct {
        const char *nom;
        EtatTerminal fin;
        Son son;
    } cas[] = {
        {"exit", EtatsTerminal::Termine{0}, Son::glass},
        {"failure", EtatsTerminal::Echec{QStringLiteral("tmux introuvable")}, Son::basso},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = construire();
        SessionTerminal s;
        s.sessionId = QStringLiteral("term.1");
        s.cli = AgentCLI::claude();
        s.nom = QStringLiteral("Orion");
        s.vie = EtatsTerminal::Vivant{};
        app.terminaux().setSessions({s});
        app.terminaux().majVieTerminal(QStringLiteral("term.1"), c.fin);
        EXPECT_EQ(sonsJoues(lecteur(app)), std::vector{c.son});
    }
}

} // namespace
