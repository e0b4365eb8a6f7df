#include "kit/theme/ThemeCouleurs.h"

#include <gtest/gtest.h>

#include <QSet>

#include <utility>

namespace {

using Lecture = const ThemeCouleurs &(*)();

const std::pair<const char *, Lecture> palettes[] = {
    {"nuit", &ThemeCouleurs::nuit},
    {"epopee", &ThemeCouleurs::epopee},
    {"crepuscule", &ThemeCouleurs::crepuscule},
    {"aurore", &ThemeCouleurs::aurore},
    {"neon", &ThemeCouleurs::neon},
    {"volerie", &ThemeCouleurs::volerie},
    {"bibliotheque", &ThemeCouleurs::bibliotheque},
    {"lac", &ThemeCouleurs::lac},
    {"auroreBoreale", &ThemeCouleurs::auroreBoreale},
    {"sirocco", &ThemeCouleurs::sirocco},
    {"lagoon", &ThemeCouleurs::lagoon},
    {"guet", &ThemeCouleurs::guet},
    {"chasse", &ThemeCouleurs::chasse},
    {"pixel", &ThemeCouleurs::pixel},
    {"schemas", &ThemeCouleurs::schemas},
    {"tableau", &ThemeCouleurs::tableau},
};

ThemeCouleurs::Base base(Teinte encre)
{
    return {.bg = Teinte::hex(QStringLiteral("#101010")),
            .carte = Teinte::hex(QStringLiteral("#202020")),
            .carteHi = Teinte::hex(QStringLiteral("#303030")),
            .encre = encre,
            .accent = Teinte::hex(QStringLiteral("#7AA2F7")),
            .accentProfond = Teinte::hex(QStringLiteral("#3D59A1")),
            .cyan = Teinte::hex(QStringLiteral("#7DCFFF")),
            .ok = Teinte::hex(QStringLiteral("#9ECE6A")),
            .warn = Teinte::hex(QStringLiteral("#E0AF68")),
            .forge = Teinte::hex(QStringLiteral("#BB9AF7")),
            .danger = Teinte::hex(QStringLiteral("#F7768E")),
            .dangerProfond = Teinte::hex(QStringLiteral("#DB4B4B")),
            .terminalFond = Teinte::hex(QStringLiteral("#16161E")),
            .terminalEncre = Teinte::hex(QStringLiteral("#C0CAF5")),
            .ansi = QList<Teinte>(16, Teinte::hex(QStringLiteral("#445566"))),
            .police = PoliceMono::maple};
}

} // namespace

TEST(ThemeCouleurs, BuildersDeriveOutlinesAndTextLevels)
{
    const Teinte encre{0.8, 0.7, 0.6, 0.3}; // a translucent ink shows which builder keeps its opacity
    const ThemeCouleurs s = ThemeCouleurs::batirSombre(base(encre), 0.6);
    const ThemeCouleurs c = ThemeCouleurs::batirClair(base(encre));
    constexpr Teinte blanc{1, 1, 1, 1};
    constexpr Teinte noir{0, 0, 0, 1};

    const struct {
        const char *champ;
        Teinte sombre, clair;
        Teinte attenduSombre, attenduClair;
    } cas[] = {
        {"lisere", s.lisere, c.lisere, blanc.opacite(0.08), noir.opacite(0.08)},
        {"lisereHi", s.lisereHi, c.lisereHi, blanc.opacite(0.14), noir.opacite(0.12)},
        {"textePrincipal", s.textePrincipal, c.textePrincipal, encre.opacite(0.92), encre},
        {"texteDim", s.texteDim, c.texteDim, blanc.opacite(0.55), noir.opacite(0.55)},
        {"texteCorps", s.texteCorps, c.texteCorps, blanc.opacite(0.70), noir.opacite(0.70)},
        {"texteFaible", s.texteFaible, c.texteFaible, blanc.opacite(0.35), noir.opacite(0.35)},
        {"texteMuet", s.texteMuet, c.texteMuet, blanc.opacite(0.6), noir.opacite(0.58)},
    };
    for (const auto &k : cas) {
        EXPECT_EQ(k.sombre, k.attenduSombre) << k.champ;
        EXPECT_EQ(k.clair, k.attenduClair) << k.champ;
    }
    EXPECT_TRUE(s.sombre);
    EXPECT_FALSE(c.sombre);

    // Everything else passes through untouched.
    const ThemeCouleurs::Base b = base(encre);
    for (const ThemeCouleurs &t : {s, c}) {
        EXPECT_EQ(t.bg, b.bg);
        EXPECT_EQ(t.carteHi, b.carteHi);
        EXPECT_EQ(t.accentProfond, b.accentProfond);
        EXPECT_EQ(t.dangerProfond, b.dangerProfond);
        EXPECT_EQ(t.terminalFond, b.terminalFond);
        EXPECT_EQ(t.terminalEncre, b.terminalEncre);
        EXPECT_EQ(t.ansi, b.ansi);
        EXPECT_EQ(t.police, PoliceMono::maple);
    }
    EXPECT_EQ(ThemeCouleurs::batirSombre(base(encre), 0.45).texteMuet, blanc.opacite(0.45));
}

TEST(ThemeCouleurs, BuiltInPalettesHoldTheirInvariants)
{
    const QSet<QString> clairs{"aurore", "volerie", "bibliotheque", "sirocco", "lagoon", "schemas"};
    for (const auto &[nom, lire] : palettes) {
        const ThemeCouleurs &t = lire();
        EXPECT_EQ(t.ansi.size(), 16) << nom;
        EXPECT_EQ(t.sombre, !clairs.contains(QString::fromLatin1(nom))) << nom;
        for (const Teinte &a : t.ansi)
            EXPECT_EQ(a.a, 1.0) << nom;
        for (const Teinte &opaque : {t.bg, t.carte, t.carteHi, t.accent, t.terminalFond, t.terminalEncre})
            EXPECT_EQ(opaque.a, 1.0) << nom;
        EXPECT_EQ(lire(), t) << nom; // a second read is the same value
    }
    // Distinct palettes never compare equal, so the app can tell which one is in force.
    for (size_t i = 0; i < std::size(palettes); ++i)
        for (size_t j = i + 1; j < std::size(palettes); ++j)
            EXPECT_NE(palettes[i].second(), palettes[j].second())
                << palettes[i].first << " " << palettes[j].first;
}

TEST(ThemeCouleurs, HexPalettesReadTheirColoursAtFullOpacity)
{
    const ThemeCouleurs &c = ThemeCouleurs::crepuscule();
    EXPECT_EQ(c.bg, (Teinte{26 / 255.0, 27 / 255.0, 38 / 255.0, 1}));
    EXPECT_EQ(c.textePrincipal, Teinte::hex(QStringLiteral("#C0CAF5"), 0.92));
    EXPECT_EQ(c.ansi.front(), Teinte::hex(QStringLiteral("#15161E")));
    EXPECT_EQ(c.ansi.back(), Teinte::hex(QStringLiteral("#C0CAF5")));
    EXPECT_EQ(ThemeCouleurs::schemas().textePrincipal, Teinte::hex(QStringLiteral("#073642")));
    EXPECT_EQ(ThemeCouleurs::sirocco().police, PoliceMono::iosevka);
    EXPECT_EQ(ThemeCouleurs::aurore().police, PoliceMono::iosevkaLarge);
}

TEST(ThemeCouleurs, FirstPalettesUseTheHistoricStatusColours)
{
    for (const ThemeCouleurs *t : {&ThemeCouleurs::nuit(), &ThemeCouleurs::epopee()}) {
        EXPECT_EQ(t->ok, (Teinte{0.24, 0.82, 0.54, 1}));
        EXPECT_EQ(t->warn, ThemeCouleurs::warnHistorique);
        EXPECT_EQ(t->forge, ThemeCouleurs::forgeHistorique);
        EXPECT_EQ(t->danger, (Teinte{0.906, 0.353, 0.322, 1}));
        EXPECT_EQ(t->dangerProfond, ThemeCouleurs::dangerProfondHistorique);
        EXPECT_EQ(t->terminalFond, (Teinte{0.06, 0.06, 0.06, 1}));
    }
    EXPECT_EQ(ThemeCouleurs::nuit().texteMuet, (Teinte{1, 1, 1, 0.55}));
    EXPECT_EQ(ThemeCouleurs::epopee().lisereHi, (Teinte{0.92, 0.74, 0.34, 0.45}));
    EXPECT_EQ(ThemeCouleurs::epopee().texteCorps, (Teinte{0.949, 0.898, 0.784, 0.74}));
    EXPECT_EQ(ThemeCouleurs::epopee().police, PoliceMono::iosevkaLarge);
    EXPECT_EQ(ThemeCouleurs::nuit().ansi[1], Teinte::hex(QStringLiteral("#E75A52")));
}

TEST(ThemeCouleurs, EqualityCoversTheFace)
{
    ThemeCouleurs autre = ThemeCouleurs::nuit();
    EXPECT_EQ(autre, ThemeCouleurs::nuit());
    autre.police = PoliceMono::maple;
    EXPECT_NE(autre, ThemeCouleurs::nuit());
    autre = ThemeCouleurs::nuit();
    autre.ansi[15] = autre.ansi[15].opacite(0.99);
    EXPECT_NE(autre, ThemeCouleurs::nuit());
}
