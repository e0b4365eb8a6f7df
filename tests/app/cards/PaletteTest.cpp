#include "cards/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts the palette back as a fresh process has it, whatever a case left.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { remettre(); }
    void TearDown() override { remettre(); }
    static void remettre()
    {
        Palette::setZen(false);
        Palette::setT(0);
        Palette::setTheme(ThemeCouleurs::nuit());
    }
};

void attendreTeinte(const Teinte &vue, const Teinte &attendue, const char *quoi)
{
    EXPECT_NEAR(vue.r, attendue.r, 1e-9) << quoi;
    EXPECT_NEAR(vue.g, attendue.g, 1e-9) << quoi;
    EXPECT_NEAR(vue.b, attendue.b, 1e-9) << quoi;
    EXPECT_NEAR(vue.a, attendue.a, 1e-9) << quoi;
}

TEST_F(PaletteTest, EachPropertyGoesFromItsThemeFieldToItsZenColour)
{
    using C = Palette::Couleur;
    const ThemeCouleurs &th = ThemeCouleurs::crepuscule();
    Palette::setTheme(th);
    struct Cas {
        C couleur;
        Teinte champ;
        Teinte zen;
        const char *nom;
    };
    const Cas cas[] = {
        {C::bg, th.bg, {0.965, 0.965, 0.953, 1}, "bg"},
        {C::cardFill, th.carte, {1, 1, 1, 1}, "cardFill"},
        {C::cardFillHi, th.carteHi, {0.972, 0.972, 0.965, 1}, "cardFillHi"},
        {C::stroke, th.lisere, {0, 0, 0, 0.08}, "stroke"},
        {C::strokeHi, th.lisereHi, {0, 0, 0, 0.12}, "strokeHi"},
        {C::orchestrator, th.accent, {0.157, 0.404, 0.443, 1}, "orchestrator"},
        {C::orchestratorDeep, th.accentProfond, {0.106, 0.318, 0.357, 1}, "orchestratorDeep"},
        {C::cyanEdge, th.cyan, {0.36, 0.62, 1.0, 1}, "cyanEdge"},
        {C::ok, th.ok, {0.24, 0.82, 0.54, 1}, "ok"},
        {C::warn, th.warn, {0.98, 0.72, 0.22, 1}, "warn"},
        {C::forge, th.forge, {0.66, 0.45, 0.95, 1}, "forge"},
        {C::danger, th.danger, {0.906, 0.353, 0.322, 1}, "danger"},
        {C::dangerDeep, th.dangerProfond, {0.72, 0.16, 0.28, 1}, "dangerDeep"},
        {C::textPrimary, th.textePrincipal, {0.102, 0.102, 0.118, 1}, "textPrimary"},
        {C::textBody, th.texteCorps, {0, 0, 0, 0.70}, "textBody"},
        {C::textMuted, th.texteMuet, {0, 0, 0, 0.58}, "textMuted"},
        {C::textDim, th.texteDim, {0, 0, 0, 0.55}, "textDim"},
        {C::textFaint, th.texteFaible, {0, 0, 0, 0.35}, "textFaint"},
    };
    for (const Cas &c : cas) {
        Palette::setT(0);
        attendreTeinte(Palette::teinte(c.couleur), c.champ, c.nom);
        Palette::setT(1);
        attendreTeinte(Palette::teinte(c.couleur), c.zen, c.nom);
        Palette::setT(0.25);
        const Teinte m = Palette::teinte(c.couleur);
        // The opacity blends like the colour components: no premultiplication.
        attendreTeinte(m,
                       {c.champ.r + (c.zen.r - c.champ.r) * 0.25, c.champ.g + (c.zen.g - c.champ.g) * 0.25,
                        c.champ.b + (c.zen.b - c.champ.b) * 0.25, c.champ.a + (c.zen.a - c.champ.a) * 0.25},
                       c.nom);
    }
}

TEST_F(PaletteTest, HalfWayFromBlackAndTheGridDotsOfDarkAndLightThemes)
{
    using C = Palette::Couleur;
    ThemeCouleurs noir = ThemeCouleurs::nuit();
    noir.textePrincipal = {0, 0, 0, 1};
    Palette::setTheme(noir);
    Palette::setT(0.5);
    attendreTeinte(Palette::teinte(C::textPrimary), {0.051, 0.051, 0.059, 1}, "textPrimary at t 0.5");

    // A light outline still ends black at 8 %.
    noir.lisere = {1, 1, 1, 0.9};
    Palette::setTheme(noir);
    Palette::setT(1);
    attendreTeinte(Palette::teinte(C::stroke), {0, 0, 0, 0.08}, "stroke at t 1");

    ThemeCouleurs sombre = ThemeCouleurs::nuit();
    sombre.sombre = true;
    ThemeCouleurs clair = ThemeCouleurs::nuit();
    clair.sombre = false;
    Palette::setTheme(sombre);
    Palette::setT(0);
    attendreTeinte(Palette::teinte(C::gridDot), {1, 1, 1, 0.06}, "dark grid dot");
    Palette::setT(1);
    attendreTeinte(Palette::teinte(C::gridDot), {0, 0, 0, 0.04}, "dark grid dot in zen");
    Palette::setTheme(clair);
    for (double t : {0.0, 0.3, 1.0}) {
        Palette::setT(t);
        attendreTeinte(Palette::teinte(C::gridDot), {0, 0, 0, 0.04}, "light grid dot");
    }
}

TEST_F(PaletteTest, BeforeAnyWriterTheNightThemeShows)
{
    attendreTeinte(Palette::teinte(Palette::Couleur::bg), ThemeCouleurs::nuit().bg, "bg");
    EXPECT_EQ(Palette::couleur(Palette::Couleur::bg), ThemeCouleurs::nuit().bg.color());
    EXPECT_FALSE(Palette::zen());
    EXPECT_EQ(Palette::t(), 0);
}

TEST_F(PaletteTest, TheTitleFontIsSerifOnlyUnderTheEpicThemeOutsideZen)
{
    Palette::setTheme(ThemeCouleurs::epopee());
    EXPECT_EQ(Palette::cardTitle(13), (Palette::PoliceTitre{13.5, true}));
    EXPECT_TRUE(Palette::policeTitre(13).bold());
    // The flag, not the progress, switches the face.
    Palette::setT(1);
    EXPECT_EQ(Palette::cardTitle(13), (Palette::PoliceTitre{13.5, true}));
    Palette::setZen(true);
    EXPECT_EQ(Palette::cardTitle(13), (Palette::PoliceTitre{13, false}));
    EXPECT_FALSE(Palette::epopeeHorsZen());

    Palette::setZen(false);
    ThemeCouleurs presque = ThemeCouleurs::epopee();
    presque.ok.r += 0.001;
    Palette::setTheme(presque);
    EXPECT_EQ(Palette::cardTitle(13), (Palette::PoliceTitre{13, false})) << "one field differs";
}

} // namespace
