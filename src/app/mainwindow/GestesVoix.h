#pragma once

#include "voice/RoutageVoix.h"

#include <deque>
#include <set>

#include <functional>
#include <optional>

class QKeyEvent;

// The voice gestures whose key is held: one press on the first key-down of a gesture (repeats
// ignored), one release when its key comes up. On X11 one key event may come both from the
// display and to the window (the window's focus is known late): it counts once.
class GestesVoixTenus {
public:
    enum class Origine { fenetre, affichage };
    struct Touche {
        bool appui = true;
        std::optional<int> code;
        bool repetition = false;
        quint64 modificateurs = 0; // the stored flag bits of ToucheGeste
        bool commande = false;
        // A text field, a text view or a terminal has the keyboard.
        bool saisieTexte = false;
        Origine origine = Origine::fenetre;
        // The X server's time of the key event, the same on both roads; none off X11.
        std::optional<quint64> instant;
        static Touche depuis(const QKeyEvent &e, bool saisieTexte);
        // A key of the X11 display while another application is in front; the flags come from
        // the modifier keys held (X11 keycodes).
        static Touche depuisX11(quint32 keycodeX, bool appui, bool repetition, const std::set<quint32> &tenues,
                                quint64 instant);
    };

    // True when the key was a voice key that nothing else should see (a modifier key is never
    // taken from the others).
    bool traiter(const Touche &t, const std::function<void(GesteVoix)> &presser,
                 const std::function<void(GesteVoix)> &terminer);
    bool tenu(GesteVoix g) const { return tenus_.count(g) > 0; }

private:
    bool traiterUneFois(const Touche &t, const std::function<void(GesteVoix)> &presser,
                        const std::function<void(GesteVoix)> &terminer);

    struct Vue {
        Origine origine;
        int code;
        bool appui;
        quint64 instant;
        bool avale;
    };
    std::set<GesteVoix> tenus_;
    std::deque<Vue> vues_; // the last key events with a time, the newest last
};
