#pragma once

#include <QList>
#include <QString>

#include <functional>

class AppState;
struct ContexteClavier;
struct ToucheClavier;

// The root view's keyboard monitor: the window-wide shortcuts as an ordered table of rules.
// The first rule that fires ends the handling of a key press; a rule may also let the
// handling go on (Escape with nothing to cancel).
namespace MoniteurClavier {

struct Regle {
    QString nom;
    // Whether the rule is about this key, repeats aside.
    std::function<bool(const ToucheClavier &, const ContexteClavier &)> concerne;
    // Carries it out; true when the key is taken, false when the handling goes on. A rule
    // without one only lets the key through, untouched by the rules after it.
    std::function<bool(AppState &, const ToucheClavier &)> agir;
    // The key is the rule's before anything else sees it (the menu's shortcut of the same
    // key steps aside), and a held key acts once.
    bool prendLeRaccourci = true;
};

// One row of the canvas shortcut table (exactly ⌘ with this key code).
struct RaccourciCanvas {
    int code = 0;
    std::function<void(AppState &)> action;
};
const QList<RaccourciCanvas> &tableCanvas();

const QList<Regle> &regles();

// A key event of the main window. True when it is taken (swallowed).
bool traiter(AppState &app, const ToucheClavier &touche, const ContexteClavier &contexte);
// Before the key reaches the window's shortcuts: true when the monitors want it, so that the
// key acts once, here.
bool prendLeRaccourci(const ToucheClavier &touche, const ContexteClavier &contexte);

} // namespace MoniteurClavier
