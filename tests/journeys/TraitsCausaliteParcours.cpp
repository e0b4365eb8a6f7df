#include "journeys/Parcours.h"

#include <QRegularExpression>

// An order that changes a card draws a trace to it: a comet from the console to the card,
// then a ring on it; the stroke is taken off the bus once drawn. The traces run twenty times
// slower here, so the comet is seen past half way.
namespace {

class TraitsCausalite : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1"));
            k.env.insert(QStringLiteral("WX_FX_RALENTI"), QStringLiteral("20"));
        });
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
                              QStringLiteral("the first stroke taken away"), 60000))
        << erreursDepuis(depuis).toStdString();

    etape(QStringLiteral("the same order again, on the window in place: a comet to its centre"));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 700), QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("attente"));
    depuis = marqueErreurs();
    commander(QStringLiteral("ouvre la fenetre de Blitz"));
    const QRegularExpression vol(QStringLiteral("^\\[FX\\] vol cible=fen\\.verificateur centre=\\((-?[0-9.]+), (-?[0-9.]+)\\)$"),
                                 QRegularExpression::MultilineOption);
    ASSERT_TRUE(attendreLigneErreur(depuis, vol.pattern(), QStringLiteral("its flight placed on the window")))
        << erreursDepuis(depuis).toStdString();
    const auto centre = vol.match(erreursDepuis(depuis));
    const double cibleY = centre.captured(2).toDouble();
    // The comet leaves the console's bar (54 points above the screen's bottom) for the window's
    // centre: past half way, it is drawn in the upper half of the space between the two, clear
    // of the ring that opens round the centre once it lands.
    const int depuisLaBarre = 900 - 54, auCentre = int(cibleY) + 90;
    const QRect entreDeux(0, auCentre, 1440, std::max(0, (auCentre + depuisLaBarre) / 2 - auCentre));
    ASSERT_GT(entreDeux.height(), 60) << "the window's centre is too low to see the comet fly";
    QImage enVol;
    ASSERT_TRUE(attendreQue(
        [&] {
            enVol = photo(QStringLiteral("attente"));
            return pixelsChanges(avant, enVol, entreDeux) >= 8;
        },
        QStringLiteral("the comet past half way between the bar and the window")))
        << erreursDepuis(depuis).toStdString();
    ASSERT_TRUE(enVol.save(dossierArtefacts() + QStringLiteral("/TraitsCausalite-en-vol.png")));
    EXPECT_FALSE(erreursDepuis(depuis).contains(QStringLiteral("retiré"))) << "the comet seen after its flight ended";
    ASSERT_TRUE(attendreLigneErreur(depuis, QStringLiteral("^\\[FX\\] retiré id=[0-9A-F-]{36}$"),
                              QStringLiteral("the stroke taken away once drawn"), 60000))
        << erreursDepuis(depuis).toStdString();
    EXPECT_TRUE(attendreQue([&] { return pixelsChanges(avant, photo(QStringLiteral("attente")), entreDeux) == 0; },
                            QStringLiteral("nothing left of the comet")));
    EXPECT_FALSE(erreursDepuis(0).contains(QStringLiteral("CoucheTraitsCausalite.qml")))
        << erreursDepuis(0).toStdString();
}

} // namespace
