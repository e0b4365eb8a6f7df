#include "journeys/Parcours.h"

#include <QColor>
#include <QElapsedTimer>

#include <algorithm>

// The console bar as a new user first sees it, then with the keyboard in its field: the
// microphone's disc lit from its top-leading corner to its bottom-trailing one, and the console's
// pill glowing in the accent colour around its edge once the field has the keyboard.
namespace {

// The bar's end, where the microphone stands right of the console.
const QRect boutDeBarre(940, 790, 200, 110);

class LueursDeLaBarre : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }
    // The accent's teal, at any of its shades on the disc.
    static bool accent(QRgb p) { return qGreen(p) > 90 && qBlue(p) > 80 && qRed(p) + 40 < qGreen(p); }
};

TEST_F(LueursDeLaBarre, TheDiscRunsCornerToCornerAndThePillGlowsWithTheKeyboard)
{
    passerAccueil();
    // The bar shows once the welcome has gone (a key pressed before the window took the
    // keyboard is pressed again, as a user would).
    QElapsedTimer depuis;
    depuis.start();
    ASSERT_TRUE(attendreQue(
        [&] {
            if (!taches(photo(QStringLiteral("attente")), boutDeBarre, accent, 300).isEmpty())
                return true;
            if (depuis.elapsed() > 3000) {
                passerAccueil();
                depuis.restart();
            }
            return false;
        },
        QStringLiteral("the welcome gone, the bar shown")));
    const QRect barre(0, 760, 1440, 140);
    ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest")));
    const QImage repos = photo(QStringLiteral("LueursDeLaBarre-repos"));

    etape(QStringLiteral("the microphone's disc: its gradient runs corner to corner"));
    QList<QRect> plaques = taches(repos, boutDeBarre, accent, 300);
    ASSERT_FALSE(plaques.isEmpty()) << "no microphone disc at the bar's end";
    const QRect disque =
        *std::max_element(plaques.cbegin(), plaques.cend(), [](const QRect &a, const QRect &b) {
            return a.width() * a.height() < b.width() * b.height();
        });
    EXPECT_GE(disque.width(), 44) << "the disc is smaller than it should be";
    const QPoint centre = disque.center();
    const auto clarte = [&](int dx, int dy) { return repos.pixelColor(centre + QPoint(dx, dy)).lightness(); };
    // The top-leading quarter lighter than the bottom-trailing one; the two others alike, as
    // they lie on the same diagonal line of the gradient.
    EXPECT_GT(clarte(-16, -16) - clarte(16, 16), 10) << clarte(-16, -16) << " at the top-leading quarter, "
                                                     << clarte(16, 16) << " at the bottom-trailing one";
    EXPECT_LE(std::abs(clarte(16, -16) - clarte(-16, 16)), 6)
        << clarte(16, -16) << " at the top-trailing quarter, " << clarte(-16, 16)
        << " at the bottom-leading one";

    etape(QStringLiteral("a click in the console's field: its pill glows"));
    // The pill's top edge, above the field: the first row going up that differs from its fill.
    const int x = 560;
    const int fond = repos.pixelColor(x, 850).lightness();
    int haut = 850;
    while (haut > 800 && std::abs(repos.pixelColor(x, haut).lightness() - fond) <= 6)
        --haut;
    ASSERT_GT(haut, 800) << "no pill edge above the field";
    cliquer(x, 860);
    // The rows just above its edge, where the glow is strongest.
    const QRect autour(x - 140, haut - 6, 280, 6);
    ASSERT_TRUE(
        attendreQue([&] { return pixelsChanges(repos, photo(QStringLiteral("attente")), autour, 4) > 600; },
                    QStringLiteral("the accent's glow just outside the pill")));
    ASSERT_TRUE(attendreImmobile(barre, QStringLiteral("the bar at rest")));
    const QImage champ = photo(QStringLiteral("LueursDeLaBarre-champ"));
    int plusVert = 0;
    for (int y = autour.top(); y <= autour.bottom(); ++y)
        for (int xx = autour.left(); xx <= autour.right(); ++xx)
            plusVert += qGreen(champ.pixel(xx, y)) > qGreen(repos.pixel(xx, y)) + 4;
    EXPECT_GT(plusVert, 600) << "the glow above the pill is not the accent";
}

} // namespace
