#include "journeys/Parcours.h"

#include <QImage>

// A user with a claude terminal and the coder's window on the canvas holds F: every window
// shows its back face for as long as the key is down, through the key's repeats, and the fronts
// come back when it is released, or as soon as the keyboard leaves the cockpit. The coder's
// window turned over by words says « F pour revenir »: F brings its front back.
namespace {

class FlotteAuVerso : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) { k.enregistrerLaVoix(); });
    }

    static QRect canvas() { return QRect(0, 40, 1440, 740); }
    // The inside of the coder's window, the left one of the two, its borders left out.
    static QRect forge() { return QRect(40, 100, 640, 600); }
    // The keyboard to the canvas: out of any terminal, then a click on the bare canvas below
    // the windows, which leaves the console's field.
    void clavierAuCanvas()
    {
        touches(QStringLiteral("ctrl+shift+Escape"));
        cliquer(1200, 815);
    }
};

TEST_F(FlotteAuVerso, HoldingFShowsEveryBackFaceUntilItIsReleased)
{
    passerAccueil();
    etape(QStringLiteral("a claude terminal, then the coder's window"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(nom.isEmpty());
    commander(QStringLiteral("ouvre la fenetre du codeur"));
    ASSERT_TRUE(
        attendreQue([] { return c().ditsParLaVoix().contains(QStringLiteral("Fenêtre de Forge ouverte.")); },
                    QStringLiteral("the coder's window opened")));
    clavierAuCanvas();
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the canvas at rest")));
    const QImage rectos = photo(QStringLiteral("FlotteAuVerso-rectos"));
    const QString ecranAvant = ecranDe(nom);

    etape(QStringLiteral("F held down: the backs, kept through the key's repeats"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("f")});
    ASSERT_TRUE(
        attendreQue([&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), canvas()) > 3000; },
                    QStringLiteral("the windows turned over")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the backs at rest")));
    // The server repeats the held key: the backs stay for a second and more of them.
    ASSERT_TRUE(auraRepos(canvas(), 1500, 20000)) << "the backs flickered while F was held";
    const QImage versos = photo(QStringLiteral("FlotteAuVerso-versos"));
    const int tournes = pixelsChanges(rectos, versos, canvas());
    EXPECT_GT(tournes, 3000);

    etape(QStringLiteral("F released: the fronts again"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("f")});
    ASSERT_TRUE(attendreQue(
        [&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), canvas()) < tournes / 10; },
        QStringLiteral("the fronts back")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the fronts at rest")));
    photo(QStringLiteral("FlotteAuVerso-rectos-revenus"));
    EXPECT_EQ(ecranDe(nom), ecranAvant) << "F reached the terminal";

    etape(QStringLiteral(
        "the coder's window turned over by words, Tab out of the field, then F: its front back"));
    commander(QStringLiteral("retourne la fenetre du codeur"));
    ASSERT_TRUE(
        attendreQue([&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), forge()) > 1500; },
                    QStringLiteral("the coder's window on its back")));
    // Tab takes the keyboard from the console's field to the first node; the gaze border it
    // draws is outside the card's inside, which alone is compared.
    touches(QStringLiteral("Tab"));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the back at rest")));
    const int dos = pixelsChanges(rectos, photo(QStringLiteral("FlotteAuVerso-forge-au-verso")), forge());
    touches(QStringLiteral("f"));
    ASSERT_TRUE(attendreQue(
        [&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), forge()) < dos / 10; },
        QStringLiteral("the coder's front back after F")));
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the front at rest")));
    photo(QStringLiteral("FlotteAuVerso-forge-revenue"));

    etape(
        QStringLiteral("F held, then the keyboard goes to the screen's root: the fronts come back at once"));
    const QString racine = c().lancer(QStringLiteral("xwininfo"), {QStringLiteral("-root")})
                               .section(QStringLiteral("Window id: "), 1)
                               .section(u' ', 0, 0);
    ASSERT_TRUE(racine.startsWith(QStringLiteral("0x"))) << racine.toStdString();
    c().xdo({QStringLiteral("keydown"), QStringLiteral("f")});
    ASSERT_TRUE(attendreQue(
        [&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), forge()) > dos / 2; },
        QStringLiteral("the backs while F is held")));
    c().xdo({QStringLiteral("windowfocus"), racine});
    ASSERT_TRUE(attendreQue(
        [&] { return pixelsChanges(rectos, photo(QStringLiteral("attente")), forge()) < dos / 10; },
        QStringLiteral("the fronts back with F still down")));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("f")});
    ASSERT_TRUE(attendreImmobile(canvas(), QStringLiteral("the fronts at rest")));
    photo(QStringLiteral("FlotteAuVerso-hors-du-cockpit"));
}

} // namespace
