#include "mainwindow/GestesVoix.h"

#include "platform/ClavierMac.h"
#include "voice/ToucheGeste.h"

#include <QKeyEvent>

GestesVoixTenus::Touche GestesVoixTenus::Touche::depuis(const QKeyEvent &e, bool saisieTexte)
{
    Touche t;
    t.appui = e.type() != QEvent::KeyRelease;
    t.code = ClavierMac::code(e.nativeScanCode(), e.key());
    t.repetition = e.isAutoRepeat();
    const Qt::KeyboardModifiers m = e.modifiers();
    if (m.testFlag(Qt::ControlModifier))
        t.modificateurs |= ToucheGeste::command;
    if (m.testFlag(Qt::AltModifier))
        t.modificateurs |= ToucheGeste::option;
    if (m.testFlag(Qt::MetaModifier))
        t.modificateurs |= ToucheGeste::control;
    if (m.testFlag(Qt::ShiftModifier))
        t.modificateurs |= ToucheGeste::shift;
    t.commande = m.testFlag(Qt::ControlModifier);
    t.saisieTexte = saisieTexte;
    return t;
}

GestesVoixTenus::Touche GestesVoixTenus::Touche::depuisX11(quint32 keycodeX, bool appui, bool repetition,
                                                           const std::set<quint32> &tenues)
{
    // Ctrl 37/105, Alt 64/108, Super 133/134, Shift 50/62: ⌘ = Ctrl, ⌥ = Alt, ⌃ = Super.
    const auto tenu = [&tenues](quint32 a, quint32 b) { return tenues.count(a) > 0 || tenues.count(b) > 0; };
    Touche t;
    t.appui = appui;
    t.code = ClavierMac::depuisX11(keycodeX);
    t.repetition = repetition;
    if (tenu(37, 105))
        t.modificateurs |= ToucheGeste::command;
    if (tenu(64, 108))
        t.modificateurs |= ToucheGeste::option;
    if (tenu(133, 134))
        t.modificateurs |= ToucheGeste::control;
    if (tenu(50, 62))
        t.modificateurs |= ToucheGeste::shift;
    t.commande = tenu(37, 105);
    return t;
}

bool GestesVoixTenus::traiter(const Touche &t, const std::function<void(GesteVoix)> &presser,
                              const std::function<void(GesteVoix)> &terminer)
{
    if (!t.code)
        return false;
    const auto code = quint16(*t.code);
    const bool modificatrice = ToucheGeste::nomsModificateurs().contains(code);
    if (!t.appui) {
        bool vu = false;
        for (GesteVoix g : {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation}) {
            if (tenus_.count(g) && ToucheVoix::touche(g).keyCode == code) {
                tenus_.erase(g);
                terminer(g);
                vu = true;
            }
        }
        return vu && !modificatrice;
    }
    if (t.repetition) {
        // A held gesture's repeats are its own.
        for (GesteVoix g : tenus_)
            if (ToucheVoix::touche(g).keyCode == code)
                return !modificatrice;
        return false;
    }
    const std::optional<GesteVoix> g = ToucheVoix::geste(code, t.modificateurs);
    if (!g || tenus_.count(*g))
        return false;
    // Typing goes to the field, unless Ctrl is held or the key is a modifier.
    if (t.saisieTexte && !t.commande && !modificatrice)
        return false;
    tenus_.insert(*g);
    presser(*g);
    return !modificatrice;
}
