#include "journeys/Parcours.h"

// An order that changes a card draws a trace to it: a comet from the console to the card,
// then a ring on it; the stroke is taken off the bus once drawn.
namespace {

class TraitsCausalite : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) { k.env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1")); });
    }
};

TEST_F(TraitsCausalite, OpeningBlitzsWindowDrawsATraceToItThenTakesItsStrokeAway)
{
    passerAccueil();
    qint64 depuis = marqueErreurs();
    // xdotool types no accented letter on this screen's keymap; the grammar folds accents.
    etape(QStringLiteral("« ouvre la fenetre de Blitz » in the console opens it"));
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] emettre cible=fen\\.verificateur "),
                              QStringLiteral("the stroke posted for Blitz's window")));
    // A newborn window may have no place yet when its stroke arrives: it is then drawn at its
    // second chance, or not at all. Either way the stroke leaves the bus.
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                              QStringLiteral("the first stroke taken away")))
        << erreursDepuis(depuis).toStdString();

    etape(QStringLiteral("the same order again, on the window in place: a comet to its centre"));
    depuis = marqueErreurs();
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    ASSERT_TRUE(attendreLigneErreur(depuis,
                              QStringLiteral("^\\[FX\\] vol cible=fen\\.verificateur centre=\\(-?[0-9.]+, -?[0-9.]+\\)$"),
                              QStringLiteral("its flight placed on the window")))
        << erreursDepuis(depuis).toStdString();
    photo(QStringLiteral("TraitsCausalite-en-vol"));
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                              QStringLiteral("the stroke taken away once drawn")))
        << erreursDepuis(depuis).toStdString();
    EXPECT_FALSE(erreursDepuis(0).contains(QStringLiteral("CoucheTraitsCausalite.qml")))
        << erreursDepuis(0).toStdString();
}

} // namespace
