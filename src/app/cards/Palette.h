#pragma once

#include "kit/theme/Teinte.h"
#include "kit/theme/ThemeCouleurs.h"

#include <QColor>
#include <QFont>

// The colours every view draws with: the theme in force blended towards the light zen colours
// by the zen progress t. Process-wide state behind three locks, one per value, so a drawing
// routine may read it from any thread; its writers (zen and theme switches) run on the GUI
// thread and make the views redraw themselves. Nothing is cached: each read blends afresh.
namespace Palette {

enum class Couleur {
    bg,
    cardFill,
    cardFillHi,
    stroke,
    strokeHi,
    orchestrator,
    orchestratorDeep,
    cyanEdge,
    ok,
    warn,
    forge,
    danger,
    dangerDeep,
    textPrimary,
    textBody,
    textMuted,
    textDim,
    textFaint,
    gridDot,
};

bool zen();
void setZen(bool valeur);
ThemeCouleurs theme();
void setTheme(const ThemeCouleurs &valeur);
// Not clamped: its writers only give values from 0 to 1.
double t();
void setT(double valeur);

Teinte teinte(Couleur c);
inline QColor couleur(Couleur c) { return teinte(c).color(); }

// The fixed colour a property reaches at t = 1.
Teinte zenDe(Couleur c);

// The font of card titles: bold, one half point larger and serif under the epic theme
// outside zen mode (the zen flag, not t, so the face switches at once).
struct PoliceTitre {
    double taille = 0;
    bool serif = false;
    bool operator==(const PoliceTitre &) const = default;
};
PoliceTitre cardTitle(double taille);
QFont policeTitre(double taille);

// The epic theme is in force outside zen mode: header bands turn to gilt.
bool epopeeHorsZen();

} // namespace Palette
