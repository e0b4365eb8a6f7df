#include "kit/theme/Teinte.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

constexpr Teinte magenta(double a)
{
    return {1, 0, 1, a};
}

} // namespace

TEST(Teinte, ReadsHexTextsAndFallsBackToMagenta)
{
    const Teinte tokyo{26 / 255.0, 27 / 255.0, 38 / 255.0, 0.4};
    const struct {
        const char *texte;
        Teinte attendue;
    } cas[] = {
        {"#1A1B26", tokyo},
        {"1A1B26", tokyo},
        {"#1a1b26", tokyo},          // either case
        {"##1A1B26", magenta(0.4)},  // only one "#" is dropped
        {"#1A1B2", magenta(0.4)},    // too short
        {"#1A1B26FF", magenta(0.4)}, // too long: no alpha digits here
        {"#GGGGGG", magenta(0.4)},
        {"", magenta(0.4)},
        {"#", magenta(0.4)},
        {" 1A1B2", magenta(0.4)},            // no white space allowed
        {"+0000F", {0, 0, 15 / 255.0, 0.4}}, // the unsigned reader takes a plus sign
        {"-00000", {0, 0, 0, 0.4}},          // and a minus before zero only
        {"-00001", magenta(0.4)},
        {"+-0000", magenta(0.4)},
        {"+", magenta(0.4)},
        {"FF00FF", magenta(0.4)},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Teinte::hex(QString::fromLatin1(c.texte), 0.4), c.attendue) << c.texte;
}

TEST(Teinte, KeepsTheGivenOpacityAndReplacesItWhenAsked)
{
    EXPECT_EQ(Teinte::hex(QStringLiteral("#FFFFFF"), 0.37).a, 0.37);
    EXPECT_EQ(Teinte::hex(QStringLiteral("#FFFFFF")).a, 1.0);

    const Teinte t{0.2, 0.4, 0.6, 0.92};
    EXPECT_EQ(t.opacite(0.5), (Teinte{0.2, 0.4, 0.6, 0.5})); // replaced, not 0.46
    EXPECT_EQ(t.rgba(), std::make_tuple(0.2, 0.4, 0.6, 0.92));
}

TEST(Teinte, GivesAnSrgbColour)
{
    const QColor c = Teinte::hex(QStringLiteral("#D97757"), 0.5).color();
    EXPECT_EQ(c.spec(), QColor::Rgb);
    EXPECT_EQ(c.red(), 0xD9);
    EXPECT_EQ(c.green(), 0x77);
    EXPECT_EQ(c.blue(), 0x57);
    EXPECT_NEAR(c.alphaF(), 0.5, 1e-3);
}

TEST(Teinte, EqualityAndHashCoverEveryComponent)
{
    const Teinte base{0.1, 0.2, 0.3, 0.4};
    EXPECT_NE(base, (Teinte{0.1, 0.2, 0.3, 0.41}));
    EXPECT_NE(base, (Teinte{0.3, 0.2, 0.1, 0.4}));
    EXPECT_NE(qHash(base), qHash(Teinte{0.3, 0.2, 0.1, 0.4})); // order matters
    QHash<Teinte, int> vues;
    vues.insert(base, 1);
    vues.insert(Teinte{0.1, 0.2, 0.3, 0.4}, 2);
    EXPECT_EQ(vues.size(), 1);
}
