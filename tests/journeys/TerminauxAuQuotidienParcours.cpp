#include "journeys/Parcours.h"

#include "support/TestSupport.h"

// A new user, the tutorial still open at the top right, lives with agent terminals: opens one,
// looks at the aviary beside the tutorial's panel, and finds every row readable.
namespace {

// The tutorial's panel: 298 wide, 14 from the window's right edge, under the menu bar.
constexpr int gaucheTutoriel = 1440 - 14 - 298;
// The column under that panel, down to above the minimap: only the canvas's ground shows there.
const QRect colonneDuTutoriel(gaucheTutoriel + 2, 330, 294, 400);
// Where the aviary stands while the tutorial is open: 268 wide, 336 from the right edge.
const QRect aviaireALEcart(1440 - 336 - 268, 40, 268, 700);

class TerminauxAuQuotidien : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude", "codex"},
                      [](wxtest::CockpitReel &k) { k.env.insert(QStringLiteral("WX_BREVET"), QStringLiteral("1")); });
    }
};

TEST_F(TerminauxAuQuotidien, WithTheTutorialOpenTheAviaryStandsBesideItsPanel)
{
    etape(QStringLiteral("the tutorial open at the top right, one claude opened through the door"));
    ASSERT_TRUE(attendreQue(
        [&] { return clairs(photo(QStringLiteral("attente")), QRect(gaucheTutoriel, 40, 298, 200)) > 400; },
        QStringLiteral("the tutorial's panel drawn")));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    ASSERT_FALSE(nouvelAgent({}).isEmpty());
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 740), QStringLiteral("the canvas at rest")));

    etape(QStringLiteral("a click in the console, Ctrl+Shift+L"));
    cliquer(560, 860);
    const QImage avant = photo(QStringLiteral("TerminauxAuQuotidien-avant-voliere"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreDessin(avant, aviaireALEcart, QStringLiteral("the aviary drawn left of the tutorial")));
    ASSERT_TRUE(attendreImmobile(aviaireALEcart, QStringLiteral("the aviary at rest")));
    const QImage apres = photo(QStringLiteral("TerminauxAuQuotidien-voliere-et-tutoriel"));
    // Slid under the tutorial, the panel's rows would show below it, in its column.
    EXPECT_EQ(pixelsChanges(avant, apres, colonneDuTutoriel, 6), 0) << "the aviary lies under the tutorial's panel";

    etape(QStringLiteral("Ctrl+Shift+L again folds it"));
    touches(QStringLiteral("ctrl+shift+l"));
    ASSERT_TRUE(attendreQue([&] { return pixelsChanges(avant, photo(QStringLiteral("attente")), aviaireALEcart) == 0; },
                            QStringLiteral("the aviary folded")));
}

} // namespace
