#include "mainwindow/GestesVoix.h"

#include "platform/ClavierMac.h"
#include "voice/ToucheGeste.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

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
    // On X11 the event carries the server's time; elsewhere no other road brings it.
    if (QGuiApplication::platformName() == u"xcb")
        t.instant = e.timestamp();
    return t;
}

GestesVoixTenus::Touche GestesVoixTenus::Touche::depuisX11(quint32 keycodeX, bool appui, bool repetition,
                                                           const std::set<quint32> &tenues, quint64 instant)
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
    t.origine = Origine::affichage;
    t.instant = instant;
    return t;
}

bool GestesVoixTenus::traiter(const Touche &t, const std::function<void(GesteVoix)> &presser,
                              const std::function<void(GesteVoix)> &terminer)
{
    if (!t.code)
        return false;
    if (!t.instant)
        return traiterUneFois(t, presser, terminer);
    // Already acted upon from the other road: the same answer, nothing done twice. A copy that
    // did nothing (a release seen before the press it ends) leaves the other copy its turn.
    const auto deja = std::ranges::find_if(vues_, [&](const Vue &v) {
        return v.origine != t.origine && v.code == *t.code && v.appui == t.appui && v.instant == *t.instant;
    });
    if (deja != vues_.end())
        return deja->avale;
    bool agi = false;
    const bool avale = traiterUneFois(
        t, [&](GesteVoix g) { agi = true; presser(g); }, [&](GesteVoix g) { agi = true; terminer(g); });
    if (agi) {
        vues_.push_back({t.origine, *t.code, t.appui, *t.instant, avale});
        if (vues_.size() > 16)
            vues_.pop_front();
    }
    return avale;
}

bool GestesVoixTenus::traiterUneFois(const Touche &t, const std::function<void(GesteVoix)> &presser,
                                     const std::function<void(GesteVoix)> &terminer)
{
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
