#include "windows/MainClavierTerminaux.h"

#include "terminals/FocusTerminal.h"
#include "terminals/SurfaceMuette.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <gtest/gtest.h>

#include "support/TerminauxDeTest.h"

namespace {

struct SurfaceComptee : SurfaceMuette {
    int prises = 0;
    int renoncements = 0;
    void prendreLeClavier() override { ++prises; }
    void renoncerAuClavier() override { ++renoncements; }
};

struct Clavier : ::testing::Test {
    FenetresStore fenetres;
    TerminauxStore terminaux;
    std::shared_ptr<SurfaceComptee> orion = std::make_shared<SurfaceComptee>();
    std::shared_ptr<SurfaceComptee> vega = std::make_shared<SurfaceComptee>();

    void SetUp() override
    {
        auto a = wxtest::session("term.1", "Orion");
        auto b = wxtest::session("term.2", "Véga");
        a.vie = b.vie = EtatsTerminal::Vivant{};
        terminaux.setSessions({a, b});
    }
    void vivre(const QString &id, EtatTerminal vie)
    {
        auto sessions = terminaux.sessions();
        for (SessionTerminal &s : sessions)
            if (s.sessionId == id)
                s.vie = vie;
        terminaux.setSessions(sessions);
    }
};

} // namespace

TEST_F(Clavier, FocusingACardGivesItsTerminalTheKeyboard)
{
    terminaux.monterSurface("term.1", orion);
    terminaux.monterSurface("term.2", vega);
    MainClavierTerminaux main(fenetres, terminaux);
    EXPECT_EQ(orion->prises + vega->prises, 0);

    fenetres.setFocusId(QStringLiteral("term.2"));
    EXPECT_EQ(vega->prises, 1);
    EXPECT_EQ(orion->prises, 0) << "typing reaches the focused agent only";

    terminaux.setSessions(terminaux.sessions()); // an unrelated refresh takes nothing again
    fenetres.setFocusId(QStringLiteral("fen.chef"));
    fenetres.setFocusId(QStringLiteral("term.2"));
    EXPECT_EQ(vega->prises, 2) << "each time it becomes focused";
    EXPECT_EQ(orion->prises, 0);
}

// A terminal still trying to take the keyboard (its view only just shown) gives up once the
// focus has gone to another window, so a late try cannot pull the focus back to it.
TEST_F(Clavier, ATerminalTheFocusLeftGivesUpItsPendingTake)
{
    terminaux.monterSurface("term.1", orion);
    terminaux.monterSurface("term.2", vega);
    MainClavierTerminaux main(fenetres, terminaux);
    fenetres.setFocusId(QStringLiteral("term.1"));
    ASSERT_EQ(orion->prises, 1);
    fenetres.setFocusId(QStringLiteral("term.2"));
    EXPECT_EQ(orion->renoncements, 1);
    EXPECT_EQ(vega->prises, 1);
    EXPECT_EQ(vega->renoncements, 0);
    terminaux.setSessions(terminaux.sessions());
    EXPECT_EQ(orion->renoncements, 1) << "only when the focus leaves it";
}

TEST_F(Clavier, AFocusedCardTakesItWhenItsTerminalComesAndNeverOnItsEndPanel)
{
    fenetres.setFocusId(QStringLiteral("term.1"));
    MainClavierTerminaux main(fenetres, terminaux);
    terminaux.monterSurface("term.1", orion);
    EXPECT_EQ(orion->prises, 1) << "created focused: once its terminal shows";

    vivre("term.2", EtatsTerminal::Termine{0});
    terminaux.monterSurface("term.2", vega);
    fenetres.setFocusId(QStringLiteral("term.2"));
    EXPECT_EQ(vega->prises, 0) << "an ended child shows the end panel";
}

TEST_F(Clavier, AFocusRestoredForAnEarlierRequestLeavesTheKeyboardWhereTheUserPutItSince)
{
    MainClavierTerminaux main(fenetres, terminaux);
    const quint64 demande = FocusTerminal::gestesUtilisateur();
    FocusTerminal::clavierDonneAilleurs(); // the user opens the palette while tmux answers
    {
        const FocusTerminal::DemandeAnterieure datee(demande);
        fenetres.setFocusId(QStringLiteral("term.1"));
    }
    terminaux.monterSurface("term.1", orion);
    EXPECT_EQ(orion->prises, 0) << "the palette keeps what is typed";

    // Asked and made with nothing pressed between: it takes it once its terminal shows.
    {
        const FocusTerminal::DemandeAnterieure datee(FocusTerminal::gestesUtilisateur());
        fenetres.setFocusId(QStringLiteral("term.2"));
    }
    terminaux.monterSurface("term.2", vega);
    EXPECT_EQ(vega->prises, 1);

    // A click on the card afterwards still gives it the keyboard.
    fenetres.setFocusId(QStringLiteral("term.1"));
    EXPECT_EQ(orion->prises, 1);
}
