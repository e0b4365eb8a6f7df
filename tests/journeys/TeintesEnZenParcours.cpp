#include "journeys/Parcours.h"

#include <QColor>

// A user clicks into an agent's terminal card, whose border then lights in the cockpit's
// accent and whose header shows the tool's mark alone, and turns zen mode on from the palette:
// the border takes the zen accent with the rest of the cockpit, nothing of the session having
// changed.
namespace {

class TeintesEnZen : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // Pixels of the screen within `ecart` of `teinte` on each channel, one in two looked at.
    static int proches(const QImage &ecran, const QColor &teinte, int ecart = 22)
    {
        int n = 0;
        for (int y = 30; y < ecran.height() - 120; y += 2)
            for (int x = 0; x < ecran.width(); x += 2) {
                const QColor p = ecran.pixelColor(x, y);
                n += std::abs(p.red() - teinte.red()) <= ecart &&
                     std::abs(p.green() - teinte.green()) <= ecart &&
                     std::abs(p.blue() - teinte.blue()) <= ecart;
            }
        return n;
    }
    // The night theme's accent and the zen one at the border's 0.9 over the card's dark or white
    // fill, as the screen shows them.
    static inline const QColor nuit = QColor(58, 152, 165);
    static inline const QColor zen = QColor(62, 118, 127);
};

TEST_F(TeintesEnZen, AFocusedTerminalsBorderTakesTheZenAccentWithTheRestOfTheCockpit)
{
    passerAccueil();
    etape(QStringLiteral("a claude opened through the door"));
    const QString nom = ouvrirParLaPorte(QStringLiteral("claude"), QStringLiteral("Faux agent pret"));
    ASSERT_FALSE(nom.isEmpty());

    etape(QStringLiteral("a click into its terminal: the card's border in the night accent"));
    cliquer(720, 420);
    // The border of the card, which takes most of the canvas, and the microphone's disc.
    ASSERT_TRUE(attendreQue([&] { return proches(photo(QStringLiteral("attente")), nuit, 16) > 500; },
                            QStringLiteral("the focused card's border in the accent")));
    // Its header shows claude's mark alone, with no tile of the accent behind it.
    const QImage nuitVue = photo(QStringLiteral("TeintesEnZen-nuit"));
    int tuile = 0;
    for (int y = 62; y <= 86; ++y)
        for (int x = 26; x <= 50; ++x) {
            const QColor p = nuitVue.pixelColor(x, y);
            tuile += p.blue() > p.red() + 40 && p.green() > 60;
        }
    EXPECT_LT(tuile, 10) << "an accent tile behind the tool's mark";

    etape(QStringLiteral("zen mode from the palette"));
    ASSERT_TRUE(choisirDansLaPalette(QStringLiteral("Mode Zen")));
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(
        attendreQue([&] { return photo(QStringLiteral("attente")).pixelColor(720, 60).lightness() > 200; },
                    QStringLiteral("the zen canvas, pale")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 760), QStringLiteral("the zen canvas still")));

    etape(QStringLiteral("the card's border in the zen accent, none left in the night one"));
    cliquer(720, 420);
    const QImage ecran = photo(QStringLiteral("TeintesEnZen-zen"));
    EXPECT_LT(proches(ecran, nuit, 16), 100) << "the border kept the night accent";
    EXPECT_GT(proches(ecran, zen, 16), 500) << "no border in the zen accent";
}

} // namespace
