#pragma once

#include "kit/theme/ThemeNomme.h"

#include <optional>

class AppState;

// A named theme put on the cockpit by name (voice, palette, ambiances, menu), and the one in force.
namespace ThemeApplique {

// Colours through the palette, the theme's wallpaper when its file is there, the id under
// "themeNomme", then a history line, a toast, the tutorial's plumage gesture and a spoken
// confirmation; a name that matches no theme is answered and changes nothing.
void appliquerThemeNomme(AppState &app, const QString &nom);
// Installs a palette and tells the views.
void poserCouleursTheme(AppState &app, const ThemeCouleurs &couleurs);
// The theme whose id "themeNomme" holds exactly; none when the key is missing or names none.
std::optional<ThemeNomme> themeNommeCourant();
// Every theme's display name: "A, B et C".
QString nomsLisibles();
// ~/brelvo/Wallpapers: a theme's wallpaper is only ever looked for there.
QString dossierFonds();

} // namespace ThemeApplique
