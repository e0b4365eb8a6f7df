#pragma once

#include "shell/Crochet.h"

#include <functional>
#include <optional>

class QKeyEvent;
class QString;

// One key event as the cockpit's keyboard monitors read it: the key's physical code (macOS
// virtual key codes, see ClavierMac) and the modifiers in the cockpit's terms. ⌘ is Ctrl;
// while a terminal holds the keyboard, plain Ctrl belongs to the terminal and ⌘ is Ctrl+Shift.
struct ToucheClavier {
    enum class Type { appui, relache, modificateurs };
    Type type = Type::appui;
    std::optional<int> code;
    bool repetition = false;
    // The window system's time of the event, in ms; 0 when it gives none.
    unsigned long horodatage = 0;
    bool commande = false;
    bool majuscule = false;
    bool autres = false; // Alt, Meta: any other modifier
    // Ctrl without Shift while a terminal holds the keyboard: the terminal's own key.
    bool controleDuTerminal = false;

    bool exactementCommande() const { return commande && !majuscule && !autres; }
    bool exactementCommandeMajuscule() const { return commande && majuscule && !autres; }
    bool sansModificateur() const { return !commande && !majuscule && !autres; }

    static ToucheClavier depuis(const QKeyEvent &e, bool terminalTientLeClavier);
};

// What the monitors ask of the window around them; faked in tests.
struct ContexteClavier {
    Crochet<bool()> terminalTientLeClavier{"ContexteClavier::terminalTientLeClavier"};
    // A text input (or a terminal) holds the keyboard.
    Crochet<bool()> saisieTexte{"ContexteClavier::saisieTexte"};
    // The window's keyboard focus goes back to nothing.
    Crochet<void()> rendreLeClavier{"ContexteClavier::rendreLeClavier"};
    // A dialog or a popup of the window holds the keyboard: its keys are its own.
    Crochet<bool()> dialogueTientLeClavier{"ContexteClavier::dialogueTientLeClavier"};
    // A control that Tab stops at (a button, a list's row) holds the keyboard.
    Crochet<bool()> controleTientLeClavier{"ContexteClavier::controleTientLeClavier"};
    // Tab inside the node `noeud`: the focus goes to that node's next control (its previous one
    // with `arriere`), round from its last to its first; false when the keyboard is not inside
    // that node.
    Crochet<bool(const QString &noeud, bool arriere)> tabDansLeNoeud{"ContexteClavier::tabDansLeNoeud"};
    // A web page holds the keyboard: its own Tab walks its elements, and past the last (the
    // first, going back) it hands the keyboard on to its node's controls.
    Crochet<bool()> pageTientLeClavier{"ContexteClavier::pageTientLeClavier"};
    // The keyboard leaves the web page that holds it for the control its card names; false when
    // no page holds it or its card names none.
    Crochet<bool()> sortirDeLaPage{"ContexteClavier::sortirDeLaPage"};

    bool terminal() const { return terminalTientLeClavier && terminalTientLeClavier(); }
    bool texte() const { return saisieTexte && saisieTexte(); }
    bool dialogue() const { return dialogueTientLeClavier && dialogueTientLeClavier(); }
    bool controle() const { return controleTientLeClavier && controleTientLeClavier(); }
    bool page() const { return pageTientLeClavier && pageTientLeClavier(); }
    // What is typed goes to a text input, a terminal or a web page (whose fields the window
    // cannot see): plain keys are theirs.
    bool saisie() const { return texte() || page(); }
    bool tabDans(const QString &noeud, bool arriere) const
    {
        return tabDansLeNoeud && tabDansLeNoeud(noeud, arriere);
    }
};
