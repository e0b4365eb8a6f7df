#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppState;
struct ContexteClavier;
struct ToucheClavier;

// The node under the gaze and the keyboard's walk from node to node: the column cards column
// by column, top to bottom, then the windows left to right.
namespace NavigationClavier {

QStringList keyboardFocusOrder(const AppState &app);
// `step` places away along the chain, never wrapping; from outside the chain, the first node
// (or the last for a negative step).
std::optional<QString> neighborFocusCard(const AppState &app, const std::optional<QString> &from, int step);
std::optional<QString> moveKeyboardFocus(AppState &app, int step);

} // namespace NavigationClavier

// The card key monitor: Tab, shift-Tab, the up and down arrows and Escape walk the chain,
// unless a text input or a terminal holds the keyboard. True when the event is taken.
namespace MoniteurCartes {

bool traiter(AppState &app, const ToucheClavier &touche, const ContexteClavier &contexte);

} // namespace MoniteurCartes
