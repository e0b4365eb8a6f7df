#pragma once

#include "voice/RoutageVoix.h"

#include <set>

#include <functional>
#include <optional>

class QKeyEvent;

// The voice gestures whose key is held: one press on the first key-down of a gesture (repeats
// ignored), one release when its key comes up.
class GestesVoixTenus {
public:
    struct Touche {
        bool appui = true;
        std::optional<int> code;
        bool repetition = false;
        quint64 modificateurs = 0; // the stored flag bits of ToucheGeste
        bool commande = false;
        // A text field, a text view or a terminal has the keyboard.
        bool saisieTexte = false;
        static Touche depuis(const QKeyEvent &e, bool saisieTexte);
        // A key of the X11 display while another application is in front; the flags come from
        // the modifier keys held (X11 keycodes).
        static Touche depuisX11(quint32 keycodeX, bool appui, bool repetition, const std::set<quint32> &tenues);
    };

    // True when the key was a voice key that nothing else should see (a modifier key is never
    // taken from the others).
    bool traiter(const Touche &t, const std::function<void(GesteVoix)> &presser,
                 const std::function<void(GesteVoix)> &terminer);
    bool tenu(GesteVoix g) const { return tenus_.count(g) > 0; }

private:
    std::set<GesteVoix> tenus_;
};
