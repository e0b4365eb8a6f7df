#pragma once

#include "kit/theme/PoliceMono.h"
#include "kit/theme/Teinte.h"

#include <QList>

// One palette: what every view and terminal draws with. A value; two palettes are equal
// when every field is, which is how the app recognises a palette it put in force.
struct ThemeCouleurs {
    bool sombre = true;
    Teinte bg;
    Teinte carte;
    Teinte carteHi;
    Teinte lisere;
    Teinte lisereHi;
    Teinte accent;
    Teinte accentProfond;
    Teinte cyan;
    Teinte ok;
    Teinte warn;
    Teinte forge;
    Teinte danger;
    Teinte dangerProfond;
    Teinte textePrincipal;
    Teinte texteDim;
    Teinte texteCorps;
    Teinte texteFaible;
    Teinte texteMuet;
    Teinte terminalFond;
    Teinte terminalEncre;
    QList<Teinte> ansi; // sixteen: the eight ANSI colours, then their bright forms
    PoliceMono police = PoliceMono::iosevka;

    bool operator==(const ThemeCouleurs &) const = default;

    // What a builder takes; outlines and text levels are derived from it.
    struct Base {
        Teinte bg;
        Teinte carte;
        Teinte carteHi;
        Teinte encre;
        Teinte accent;
        Teinte accentProfond;
        Teinte cyan;
        Teinte ok;
        Teinte warn;
        Teinte forge;
        Teinte danger;
        Teinte dangerProfond;
        Teinte terminalFond;
        Teinte terminalEncre;
        QList<Teinte> ansi;
        PoliceMono police = PoliceMono::iosevka;
    };

    // Light text on dark grounds: white outlines and text levels, the ink's colour (never
    // its opacity) for primary text, `muet` the opacity of muted text.
    static ThemeCouleurs batirSombre(const Base &base, double muet);
    // Dark text on light grounds: black outlines and text levels, the ink as given.
    static ThemeCouleurs batirClair(const Base &base);

    // The sixteen built-in palettes, each built once on first read.
    static const ThemeCouleurs &nuit();
    static const ThemeCouleurs &epopee();
    static const ThemeCouleurs &crepuscule();
    static const ThemeCouleurs &aurore();
    static const ThemeCouleurs &neon();
    static const ThemeCouleurs &volerie();
    static const ThemeCouleurs &bibliotheque();
    static const ThemeCouleurs &lac();
    static const ThemeCouleurs &auroreBoreale();
    static const ThemeCouleurs &sirocco();
    static const ThemeCouleurs &lagoon();
    static const ThemeCouleurs &guet();
    static const ThemeCouleurs &chasse();
    static const ThemeCouleurs &pixel();
    static const ThemeCouleurs &schemas();
    static const ThemeCouleurs &tableau();

    // Status colours of the first palette, independent of the one in force.
    static constexpr Teinte okHistorique{0.24, 0.82, 0.54, 1};
    static constexpr Teinte warnHistorique{0.98, 0.72, 0.22, 1};
    static constexpr Teinte forgeHistorique{0.66, 0.45, 0.95, 1};
    static constexpr Teinte dangerHistorique{0.906, 0.353, 0.322, 1};
    static constexpr Teinte dangerProfondHistorique{0.72, 0.16, 0.28, 1};

    // App-wide notice that the palette in force or the terminal face changed.
    static constexpr const char *wxThemeCouleurs = "wx.themeCouleurs";
};
