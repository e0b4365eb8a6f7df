#pragma once

#include "kit/theme/PoliceMono.h"

#include <QFont>

#include <optional>

class QSettings;

// Which terminal face is in force: the user's explicit choice when there is one (it
// survives theme changes), else the theme's own face.
namespace ChoixPolice {

inline constexpr auto cleFamille = "terminal.police.famille";
inline constexpr auto cleTaille = "terminal.police";
inline constexpr double tailleParDefaut = 11.5;

PoliceMono retenue(const QSettings &reglages, PoliceMono duTheme);
PoliceMono retenue(PoliceMono duTheme); // from the user's settings
std::optional<PoliceMono> choixExplicite(const QSettings &reglages);
// Stores the choice (none removes it), then posts "wx.themeCouleurs" once so that views
// and terminals ask for their fonts again.
void choisir(QSettings &reglages, std::optional<PoliceMono> choix);

// The terminal size in points: the stored number from 8 to 24, else 11.5.
double taille(const QSettings &reglages);
double taille(); // from the user's settings

// Whether the face can be drawn as itself (by its own files or its shipped free build).
bool chargeable(PoliceMono p);

// How many of the agent tools' glyphs the face the build ships holds, measured once on its
// font; none when the face cannot be loaded.
PolicesMono::Couverture couvertureMesuree(PoliceMono p);

// The face for terminals, or the system monospace face when it cannot be loaded.
QFont policeTerminal(PoliceMono p, double points);
// A monospaced interface font at a fixed size in view points; weights collapse to regular, medium,
// semibold and bold.
QFont mono(PoliceMono p, double points, QFont::Weight poids);
QFont::Weight graisse(QFont::Weight poids);

} // namespace ChoixPolice
