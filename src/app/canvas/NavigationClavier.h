#pragma once

#include <QObject>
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

// Every window and terminal shows its back face while F is held down. Held, the fleet turns
// back when F is released, when the cockpit goes to the background, and at any key a terminal
// takes. One per state, living as long as it.
class FlotteTenue : public QObject {
    Q_OBJECT
public:
    static FlotteTenue &de(AppState &app);

    bool tenue() const { return m_tenue; }
    // One F event; true when it is taken. The first press turns the fleet over when there is
    // something to turn; the repeats are taken; the release turns it back.
    bool tenirLaFlotte(bool enfonce, bool repetition);
    // Turns a held fleet back; nothing when it is not held.
    void relacher();

private:
    explicit FlotteTenue(AppState &app);
    AppState &m_app;
    bool m_tenue = false;
};

// The card key monitor: Tab, shift-Tab, the up and down arrows and Escape walk the chain, F
// held shows the fleet's back faces, unless a text input or a terminal holds the keyboard.
// With the keyboard inside the node under the gaze, Tab goes round that node's controls and
// Escape is left to the node's frame. True when the event is taken.
namespace MoniteurCartes {

bool traiter(AppState &app, const ToucheClavier &touche, const ContexteClavier &contexte);

} // namespace MoniteurCartes
