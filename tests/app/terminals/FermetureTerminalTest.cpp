#include "SurfaceScriptee.h"

#include "app/state/EtatDeTest.h"
#include "canvas/Choregraphe.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "settings/RangementFenetres.h"
#include "support/TerminauxDeTest.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "voice/FXVocalBus.h"
#include "windows/FenetresStore.h"

namespace {

// Merlin and Milan on scripted screens, laid out on the canvas; Merlin is pinned,
// maximised and focused.
class FermetureTerminal : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        merlin.vie = milan.vie = EtatsTerminal::Vivant{};
        app.terminaux().setSessions({merlin, milan});
        for (const QString &id : {QStringLiteral("term.1"), QStringLiteral("term.2")}) {
            auto surface = std::make_shared<wxtest::SurfaceScriptee>();
            app.terminaux().monterSurface(id, surface);
        }
        app.fenetres().poser(KindNoeud::terminal, {{QStringLiteral("term.1"), 1}, {QStringLiteral("term.2"), 2}});
        app.choreograph(QStringLiteral("test"), false, true);
        app.choregraphe().epingler(QStringLiteral("term.1"));
        app.choregraphe().epingler(QStringLiteral("term.2"));
        app.fenetres().setAgrandieId(QStringLiteral("term.1"));
        app.fenetres().setFocusId(QStringLiteral("term.1"));
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(RangementFenetres::cleFermeture);
        EtatDeTest::TearDown();
    }
};

TEST_F(FermetureTerminal, TheClosedTerminalLeavesNoTraceOnTheCanvasAndTheOtherKeepsItsPlace)
{
    AppState &app = *etat;
    ASSERT_TRUE(app.geo().positions().contains(QStringLiteral("term.1")));
    const QPointF placeDeMilan = app.geo().positions().value(QStringLiteral("term.2"));

    app.posteTerminaux().fermerTerminal(QStringLiteral("term.1"));

    EXPECT_FALSE(app.geo().positions().contains(QStringLiteral("term.1")));
    EXPECT_FALSE(app.geo().sizes().contains(QStringLiteral("term.1")));
    EXPECT_EQ(app.choregraphe().epingles(), QSet<QString>{QStringLiteral("term.2")});
    EXPECT_EQ(app.fenetres().rangs().keys(), QStringList{QStringLiteral("term.2")});
    EXPECT_EQ(app.fenetres().agrandieId(), std::nullopt) << "a maximised window that went away is let go";
    EXPECT_EQ(app.fenetres().focusId(), QStringLiteral("term.2"));
    EXPECT_EQ(app.geo().positions().value(QStringLiteral("term.2")), placeDeMilan);
}

// Ctrl at closing inverts the tidy-on-close setting for that one close.
// The line that confirmed an order about the closed terminal goes with it; one about another stays.
TEST_F(FermetureTerminal, TheConfirmationAboutTheClosedTerminalGoesWithIt)
{
    AppState &app = *etat;
    app.confirmerDansLaBarre(QStringLiteral("Milan ouvert"), QStringLiteral("term.2"), nullptr, 5);
    app.posteTerminaux().fermerTerminal(QStringLiteral("term.1"));
    EXPECT_TRUE(app.fxVocal().confirmation().has_value());
    app.posteTerminaux().fermerTerminal(QStringLiteral("term.2"));
    EXPECT_FALSE(app.fxVocal().confirmation().has_value());
}

TEST_F(FermetureTerminal, ATidyIsRequestedWhenTheSettingAndCtrlDisagree)
{
    struct Cas {
        bool reglage, inverser, rangement;
    };
    for (const Cas c : {Cas{true, false, true}, Cas{true, true, false}, Cas{false, false, false},
                        Cas{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "setting " << c.reglage << ", Ctrl " << c.inverser);
        SetUp();
        UserDefaults::ouvrir()->setValue(RangementFenetres::cleFermeture, c.reglage);
        etat->posteTerminaux().fermerTerminal(QStringLiteral("term.1"), c.inverser);
        EXPECT_EQ(etat->choregraphe().rangementEnAttente(), c.rangement);
    }
}

} // namespace
