#include "mainwindow/GestesVoix.h"

#include "platform/ClavierMac.h"
#include "voice/ToucheGeste.h"

#include "kit/temps/Horloge.h"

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

void GestesVoixTenus::Touche::noterModificateurX11(std::set<quint32> &tenues, quint32 keycodeX, bool appui)
{
    // The modifiers `depuisX11` reads.
    static const std::set<quint32> modificatrices{37, 105, 64, 108, 133, 134, 50, 62};
    if (!modificatrices.count(keycodeX))
        return;
    if (appui)
        tenues.insert(keycodeX);
    else
        tenues.erase(keycodeX);
}

std::set<ClavierGlobalX11::ToucheSaisie> GestesVoixTenus::Touche::saisiesX11()
{
    std::set<ClavierGlobalX11::ToucheSaisie> saisies;
    for (const GesteVoix g : {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation}) {
        const ToucheGeste t = ToucheVoix::touche(g);
        if (t.keyCode == ToucheGeste::nonAssignee || ToucheGeste::nomsModificateurs().contains(t.keyCode))
            continue;
        // ⌘ = Ctrl, ⌥ = Alt (Mod1), ⌃ = Super (Mod4), as `depuisX11` reads them.
        quint16 masque = 0;
        if (t.modificateurs & ToucheGeste::command)
            masque |= 1 << 2;
        if (t.modificateurs & ToucheGeste::option)
            masque |= 1 << 3;
        if (t.modificateurs & ToucheGeste::control)
            masque |= 1 << 6;
        if (t.modificateurs & ToucheGeste::shift)
            masque |= 1 << 0;
        for (quint32 x = 8; x < 256; ++x)
            if (ClavierMac::depuisX11(x) == int(t.keyCode))
                saisies.insert({x, masque});
    }
    return saisies;
}

GestesVoixTenus::GestesVoixTenus(Actions actions, Horloge &horloge, std::chrono::milliseconds attente)
    : actions_(std::move(actions)), horloge_(horloge), attente_(attente)
{
}

GestesVoixTenus::~GestesVoixTenus() = default;

bool GestesVoixTenus::tenu(GesteVoix g) const
{
    const auto it = enCours_.find(g);
    return it != enCours_.end() && it->second.parti;
}

bool GestesVoixTenus::traiter(const Touche &t)
{
    bool agi = false;
    if (!t.code) {
        // A key the cockpit has no name for still makes a chord with a held gesture key.
        if (t.appui)
            accord(std::nullopt, agi);
        return false;
    }
    if (!t.instant)
        return traiterUneFois(t, agi);
    // Already seen from the other road: the same answer, nothing done twice. A press counts
    // where it was first seen, even when it did nothing there: its late copy, coming after a
    // gesture key the first road saw pressed after it, would make a chord of that key. A release
    // that did nothing (seen before the press it ends) leaves the other copy its turn.
    const auto deja = std::ranges::find_if(vues_, [&](const Vue &v) {
        return v.origine != t.origine && v.code == *t.code && v.appui == t.appui && v.instant == *t.instant;
    });
    if (deja != vues_.end())
        return deja->avale;
    const bool avale = traiterUneFois(t, agi);
    if (agi || t.appui) {
        vues_.push_back({t.origine, *t.code, t.appui, *t.instant, avale});
        if (vues_.size() > 16)
            vues_.pop_front();
    }
    return avale;
}

bool GestesVoixTenus::accord(std::optional<int> autre, bool &agi)
{
    bool defait = false;
    for (auto it = enCours_.begin(); it != enCours_.end();) {
        if (autre && *autre == it->second.code) {
            ++it;
            continue;
        }
        const GesteVoix g = it->first;
        const bool parti = it->second.parti;
        accords_.insert(it->second.code);
        it = enCours_.erase(it); // a start still waiting is dropped with its handle
        agi = defait = true;
        if (parti && actions_.abandonner)
            actions_.abandonner(g);
        else if (!parti && actions_.renoncer)
            actions_.renoncer(g);
    }
    return defait;
}

void GestesVoixTenus::partir(GesteVoix g)
{
    const auto it = enCours_.find(g);
    if (it == enCours_.end() || it->second.parti)
        return;
    it->second.parti = true;
    it->second.depart.reset();
    if (actions_.presser)
        actions_.presser(g, std::chrono::milliseconds(it->second.appui.msecsTo(horloge_.maintenant())));
}

bool GestesVoixTenus::traiterUneFois(const Touche &t, bool &agi)
{
    const auto code = quint16(*t.code);
    const bool modificatrice = ToucheGeste::nomsModificateurs().contains(code);
    if (!t.appui) {
        // A window's key repeat comes as a release and a press, both marked (or, where the
        // display is heard, not: modifier keys never repeat, other keys do): the key is still down.
        if (t.repetition || (affichageEntendTout_ && t.origine == Origine::fenetre && !modificatrice)) {
            for (const auto &[g, e] : enCours_)
                if (e.code == code)
                    return !modificatrice;
            return false;
        }
        if (accords_.erase(code)) {
            agi = true;
            return false;
        }
        bool vu = false;
        for (auto it = enCours_.begin(); it != enCours_.end();) {
            if (it->second.code != code) {
                ++it;
                continue;
            }
            const GesteVoix g = it->first;
            const bool parti = it->second.parti;
            const QDateTime appui = it->second.appui;
            it = enCours_.erase(it);
            // Let go alone before its start: a tap, which the voice engine reads as one.
            if (!parti && actions_.presser)
                actions_.presser(g, std::chrono::milliseconds(appui.msecsTo(horloge_.maintenant())));
            if (actions_.terminer)
                actions_.terminer(g);
            vu = true;
        }
        agi = agi || vu;
        return vu && !modificatrice;
    }
    // Any other key down, repeats included, while a gesture key is held makes a chord of it.
    const bool enAccord = accord(t.code, agi);
    if (t.repetition) {
        // A held gesture's repeats are its own.
        for (const auto &[g, e] : enCours_)
            if (e.code == code)
                return !modificatrice;
        return false;
    }
    if (accords_.count(code))
        return false;
    const std::optional<GesteVoix> g = ToucheVoix::geste(code, t.modificateurs);
    if (!g)
        return false;
    if (enCours_.count(*g))
        return !modificatrice;
    // Typing goes to the field, unless Ctrl is held or the key is a modifier.
    if (t.saisieTexte && !t.commande && !modificatrice && !ToucheGeste::sansUsageAuClavier(code))
        return false;
    // Pressed while another gesture key is down, or with a modifier held that is not the
    // binding's own: the key is part of a chord.
    constexpr quint64 connus =
        ToucheGeste::control | ToucheGeste::option | ToucheGeste::shift | ToucheGeste::command;
    if (enAccord || (t.modificateurs & connus & ~ToucheVoix::touche(*g).modificateurs)) {
        accords_.insert(code);
        agi = true;
        return false;
    }
    EnCours &e = enCours_[*g];
    e.code = code;
    e.appui = horloge_.maintenant();
    agi = true;
    if (actions_.anticiper)
        actions_.anticiper(*g);
    if (attente_.count() <= 0)
        partir(*g);
    else
        e.depart = horloge_.apres(attente_, [this, g = *g] { partir(g); });
    return !modificatrice;
}
