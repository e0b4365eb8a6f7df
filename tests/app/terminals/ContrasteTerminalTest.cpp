#include "terminals/ContrasteTerminal.h"

#include <gtest/gtest.h>

namespace {

QRgb hex(const char *texte)
{
    return QColor(QString::fromLatin1(texte)).rgba();
}

// Inks programs draw on the backgrounds of a light and of a dark theme: near-white words and
// pale greys become readable on the light ones; a dark theme's screen, and an ink that already
// stands out, are drawn as they are.
TEST(ContrasteTerminal, InksTooCloseToALightBackgroundAreMovedAwayAndTheRestStay)
{
    struct Cas {
        const char *encre, *fond;
        bool change;
        const char *quoi;
    };
    const Cas cas[] = {
        {"#FFFFFF", "#FAF4ED", true, "gemini's white words on Aurore's cream"},
        {"#DFDAD9", "#FAF4ED", true, "the theme's own ANSI white on its cream"},
        {"#CDD6F4", "#FDF6E3", true, "a pale blue-grey on Schémas"},
        {"#999999", "#E4D2B5", true, "a dim grey on Sirocco's sand"},
        {"#575279", "#FAF4ED", false, "the theme's own ink"},
        {"#000000", "#FFFFFF", false, "black on white"},
        {"#FFFFFF", "#16161E", false, "white on a dark theme"},
        {"#414868", "#16161E", false, "a dark theme's bright black, low but as designed"},
        {"#16161E", "#1A1B26", false, "a dark theme's near-background ink, left as it is"},
        {"#FAF4ED", "#575279", false, "inverse video: the cream on the theme's dark ink"},
    };
    for (const Cas &c : cas) {
        const QRgb encre = hex(c.encre), fond = hex(c.fond);
        const QRgb lue = ContrasteTerminal::lisible(encre, fond);
        if (!c.change) {
            EXPECT_EQ(QColor(lue).name().toStdString(), QColor(encre).name().toStdString()) << c.quoi;
            continue;
        }
        EXPECT_GE(ContrasteTerminal::ratio(lue, fond), ContrasteTerminal::ratioMinimal) << c.quoi;
        // Still the program's colour, darker: not simply black.
        EXPECT_NE(QColor(lue).name(), QStringLiteral("#000000")) << c.quoi;
        EXPECT_EQ(qAlpha(lue), qAlpha(encre)) << c.quoi;
    }
}

TEST(ContrasteTerminal, TheHueOfAColourInkIsKept)
{
    // A pale yellow on cream goes darker, and stays yellow.
    const QColor lue = QColor::fromRgba(ContrasteTerminal::lisible(hex("#FFE88A"), hex("#FAF4ED")));
    EXPECT_GE(ContrasteTerminal::ratio(lue.rgba(), hex("#FAF4ED")), ContrasteTerminal::ratioMinimal);
    EXPECT_NEAR(lue.hsvHue(), QColor("#FFE88A").hsvHue(), 4);
    EXPECT_DOUBLE_EQ(ContrasteTerminal::ratio(hex("#000000"), hex("#FFFFFF")), 21.0);
    EXPECT_DOUBLE_EQ(ContrasteTerminal::ratio(hex("#777777"), hex("#777777")), 1.0);
}

} // namespace
