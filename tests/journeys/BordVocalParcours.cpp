#include "journeys/Parcours.h"

#include "support/PulsePrive.h"
#include "support/TestSupport.h"

#include <memory>

// While the push-to-talk key is held the window's four edges glow in the listening colour;
// in zen mode only a 1-point border is drawn.
namespace {

class BordVocal : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>();
        s_pulse->demarrer();
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            // English: the push-to-talk road then has a recogniser on this machine.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }
    bool reconnaisseurPret()
    {
        for (const QByteArray &l : wxtest::lireFichier(c().support() + QStringLiteral("/voix-locale.jsonl")).split('\n'))
            if (l.contains("\"modele\"") && l.contains("apple-"))
                return true;
        return false;
    }
    // Pixels of `zone` tinted by the glow: bluer than the dark canvas by a margin.
    static int teintes(const QImage &img, const QRect &zone)
    {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += qBlue(p) > qRed(p) + 25 && qBlue(p) > 45;
            }
        return n;
    }
    // A strip along each of the four edges of the canvas, below the menu bar.
    static QList<QRect> bords(int profondeur)
    {
        return {QRect(0, 300, profondeur, 200), QRect(1440 - profondeur, 300, profondeur, 200),
                QRect(300, 30, 200, profondeur), QRect(1200, 900 - profondeur, 200, profondeur)};
    }
    bool quatreBordsTeintes(int profondeur, int seuil)
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        for (const QRect &b : bords(profondeur))
            if (teintes(ecran, b) < seuil)
                return false;
        return true;
    }
    static inline std::unique_ptr<wxtest::PulsePrive> s_pulse;
};

TEST_F(BordVocal, HoldingTheKeyLightsTheFourEdgesAndZenKeepsAHairline)
{
    passerAccueil();
    ASSERT_TRUE(attendreQue([&] { return reconnaisseurPret(); }, QStringLiteral("the recogniser ready"), 120000));
    ASSERT_FALSE(quatreBordsTeintes(6, 100)) << "the edges glow at rest";

    etape(QStringLiteral("right Alt held: the listening band on all four edges"));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    const bool allume = attendreQue([&] { return quatreBordsTeintes(6, 300); }, QStringLiteral("the four edges lit"));
    photo(QStringLiteral("BordVocal-ecoute"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    touches(QStringLiteral("Escape"));
    ASSERT_TRUE(allume);
    ASSERT_TRUE(attendreQue([&] { return !quatreBordsTeintes(6, 100); }, QStringLiteral("the edges dark again")));

    etape(QStringLiteral("zen mode from the palette, then the key held again: a 1-point border"));
    ASSERT_TRUE(choisirDansLaPalette(QStringLiteral("Mode Zen")));
    touches(QStringLiteral("Escape"));
    // Zen is light: the canvas' middle turns pale.
    ASSERT_TRUE(attendreQue(
        [&] {
            const QColor milieu = photo(QStringLiteral("attente")).pixelColor(720, 400);
            return milieu.lightness() > 200;
        },
        QStringLiteral("the zen canvas, pale")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 30, 1440, 760), QStringLiteral("the zen canvas still")));
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    const bool filet = attendreQue(
        [&] {
            const QImage ecran = photo(QStringLiteral("attente"));
            // Lit on the outermost column, dark a few points in.
            return teintes(ecran, QRect(0, 300, 1, 200)) > 150 && teintes(ecran, QRect(4, 300, 8, 200)) == 0;
        },
        QStringLiteral("a hairline on the left edge only"));
    photo(QStringLiteral("BordVocal-zen"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    touches(QStringLiteral("Escape"));
    EXPECT_TRUE(filet);
}

} // namespace
