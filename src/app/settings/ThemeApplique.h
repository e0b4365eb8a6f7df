#pragma once

#include "kit/theme/ThemeNomme.h"

#include <optional>

class AppState;

// A named theme put on the cockpit by name (voice, palette, ambiances), and the one in force.
namespace ThemeApplique {

// Colours through the palette, the id under "themeNomme", then a history line, a toast and a
// spoken confirmation; a name that matches no theme is answered and changes nothing.
void appliquerThemeNomme(AppState &app, const QString &nom);
// The theme whose id "themeNomme" holds exactly; none when the key is missing or names none.
std::optional<ThemeNomme> themeNommeCourant();
// Every theme's display name: "A, B et C".
QString nomsLisibles();

} // namespace ThemeApplique
