#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppState;

// The canvas's command shortcuts as operations of the state: the root view's key monitor
// calls them for the keys, the state for the menu's notifications. Refusals are toasts.
namespace RaccourcisCanvas {

// The digit keys 1 … 9 of the main row by key code (0 is not among them).
std::optional<int> chiffre(int keyCode);

inline constexpr double facteurZoom = 1.15;

// A terminal of the first installed agent tool; a second one beside the terminal under the
// gaze (same tool, same host or folder).
void nouveauTerminalAuClavier(AppState &app);
void dupliquerAuClavier(AppState &app);
// Arms or disarms the drawing grid magnet, and says which.
void basculerAimantAuClavier(AppState &app);
void zoomerAuClavier(AppState &app, double facteur);
// The camera was moved by the user: the next layout passes leave it where it is.
void cameraMueeALaMain(AppState &app);
void allerAuNoeudDeRang(AppState &app, int n);
void fermerNoeudAuRegard(AppState &app);
// The scene `pas` steps after the active one, wrapping both ways; the first when the active one
// is not in the list; nothing with fewer than two scenes.
std::optional<QString> sceneSuivante(const QStringList &ids, const std::optional<QString> &active, int pas);
void sceneSuivanteAuClavier(AppState &app, int pas);

// The menu reaches the same operations through the app-wide notifications; each runs on a
// later turn of the event loop, after the menu has returned.
void observerLeMenu(AppState &app);

} // namespace RaccourcisCanvas
