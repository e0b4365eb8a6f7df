#pragma once

#include "platform/ClavierGlobalX11.h"
#include "voice/RoutageVoix.h"

#include <QDateTime>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class Echeance;
class Horloge;
class QKeyEvent;

// The voice gestures whose key is held. A gesture key held together with any other key is a
// chord (AltGr typing « @ », Ctrl+C with the right Ctrl), not a gesture: a gesture starts only
// once its key has been held alone for `attenteSeule`, or is let go before that with nothing
// else pressed (a tap); another key pressed meanwhile drops it unseen, and one pressed after
// the start abandons the capture it began. One press per held key (repeats ignored), one
// release when it comes up. On X11 one key event may come both from the display and to the
// window (the window's focus is known late): it counts once.
class GestesVoixTenus {
public:
    // Long enough for a chord's second key to come (a typist's gap from AltGr to the key is
    // well under it), short enough that the listening shows as the user starts to speak.
    static constexpr std::chrono::milliseconds attenteSeule{150};

    struct Actions {
        // The gesture starts; its key has been held that long already.
        std::function<void(GesteVoix, std::chrono::milliseconds)> presser;
        std::function<void(GesteVoix)> terminer;
        // A started gesture turned into a chord: undone, with nothing sent.
        std::function<void(GesteVoix)> abandonner;
        // A gesture's key went down alone: its start may come (the microphone opens now, so
        // that words said at once are heard), or `renoncer` when it turns into a chord first.
        std::function<void(GesteVoix)> anticiper;
        std::function<void(GesteVoix)> renoncer;
    };

    enum class Origine { fenetre, affichage };
    struct Touche {
        bool appui = true;
        // None for a key the cockpit has no code for; as another key of a chord it still counts.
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
        static Touche depuisX11(quint32 keycodeX, bool appui, bool repetition,
                                const std::set<quint32> &tenues, quint64 instant);
        // Keeps `tenues`, the modifier keys held on the X11 display, up to date with one of its
        // key events; other keys leave it as it is.
        static void noterModificateurX11(std::set<quint32> &tenues, quint32 keycodeX, bool appui);
        // The gestures' keys that are not modifier keys, as X11 keys and modifier masks: the
        // keys the display takes from the applications while they start a gesture. A modifier
        // key stays everyone's (its chords are other programs' shortcuts).
        static std::set<ClavierGlobalX11::ToucheSaisie> saisiesX11();
    };

    GestesVoixTenus(Actions actions, Horloge &horloge, std::chrono::milliseconds attente = attenteSeule);
    ~GestesVoixTenus();

    // True when the key was a voice key that nothing else should see (a modifier key is never
    // taken from the others, nor a key of a chord).
    bool traiter(const Touche &t);
    // The gesture has started and its key is still down.
    bool tenu(GesteVoix g) const;
    // The display's own road hears every key (X11): its releases alone end a gesture on a key
    // that repeats, since a window may be handed a held key's repeats as releases and presses
    // that say nothing of it.
    void affichageEntendTout(bool oui) { affichageEntendTout_ = oui; }

private:
    bool traiterUneFois(const Touche &t, bool &agi);
    // Another key came while these gestures' keys were down; true when it undid one.
    bool accord(std::optional<int> autre, bool &agi);
    void partir(GesteVoix g);

    struct EnCours {
        quint16 code = 0;
        QDateTime appui;
        std::unique_ptr<Echeance> depart; // set while waiting to know the key is alone
        bool parti = false;
    };
    struct Vue {
        Origine origine;
        int code;
        bool appui;
        quint64 instant;
        bool avale;
    };

    Actions actions_;
    Horloge &horloge_;
    std::chrono::milliseconds attente_;
    bool affichageEntendTout_ = false;
    std::map<GesteVoix, EnCours> enCours_;
    // Gesture keys pressed in a chord: their release and repeats are the chord's.
    std::set<quint16> accords_;
    std::deque<Vue> vues_; // the last key events with a time, the newest last
};
