#pragma once

#include <QVariant>

class AppState;

// The epic theme switch and the theme requests of "wx.setTheme": "nomme:<id>", "nuit", "rpg";
// anything else, or no text at all, means the night palette without the epic theme.
namespace ThemeCockpit {

// Once, at start-up: the stored epic theme or named theme back on, then the requests observed.
void restoreTheme(AppState &app);
// On: the epic palette and wallpaper, the wallpaper in use kept for the way back.
// Off: the named theme's colours (or the night ones) and that wallpaper back, unless the user
// has chosen another one meanwhile.
void setTheme(AppState &app, bool rpg);
// One "wx.setTheme" request.
void traiterDemande(AppState &app, const QVariant &objet);
// ~/brelvo/Wallpapers/epopee.png
QString fondEpopee();

} // namespace ThemeCockpit
