#include "mainwindow/GestesVoix.h"

#include "platform/ClavierMac.h"
#include "platform/UserDefaults.h"
#include "support/HorlogeSimulee.h"
#include "voice/ToucheGeste.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <variant>

namespace {

using namespace std::chrono_literals;

QString nom(GesteVoix g)
{
    return GesteVoixTexte::brut(g);
}

// The gestures' keys as a test reads them, with every call noted: "+commande 150" a start
// once the key had been held 150 ms, "-commande" its end, "~commande" a start undone; with
// `micro`, "^commande" the key gone down alone and "!commande" that key turned chord first.
struct Banc {
    explicit Banc(std::chrono::milliseconds attente = GestesVoixTenus::attenteSeule, bool micro = false)
        : tenus({[this](GesteVoix g, std::chrono::milliseconds t) {
                     vu << QStringLiteral("+%1 %2").arg(nom(g)).arg(t.count());
                 },
                 [this](GesteVoix g) { vu << "-" + nom(g); }, [this](GesteVoix g) { vu << "~" + nom(g); },
                 [this, micro](GesteVoix g) {
                     if (micro)
                         vu << "^" + nom(g);
                 },
                 [this, micro](GesteVoix g) {
                     if (micro)
                         vu << "!" + nom(g);
                 }},
                horloge, attente)
    {
    }
    wxtest::HorlogeSimulee horloge;
    QStringList vu;
    GestesVoixTenus tenus;
};

void oublierTouches()
{
    auto r = UserDefaults::ouvrir();
    for (const char *c : {"toucheVoix.commande", "toucheVoix.dictee", "toucheVoix.conversation"})
        r->remove(c);
}

} // namespace

// The stored codes of the default voice keys come from the X11 keys a Linux keyboard sends.
TEST(ClavierMac, ModifierKeysMapToTheStoredCodes)
{
    struct Cas {
        quint32 x11;
        int mac;
    };
    for (const Cas &c : std::vector<Cas>{{108, 61},
                                         {105, 54},
                                         {134, 62},
                                         {64, 58},
                                         {37, 55},
                                         {133, 59},
                                         {50, 56},
                                         {62, 60},
                                         {67, 122},
                                         {96, 111},
                                         {117, 121},
                                         {119, 117},
                                         {135, 110}})
        EXPECT_EQ(ClavierMac::depuisX11(c.x11), c.mac) << c.x11;
}

// One press on the first key-down of a gesture, one release when its key comes up; the
// user's typing stays the field's unless the key is a modifier or Ctrl is held.
TEST(GestesVoixTenus, PressAndReleaseOncePerHeldKey)
{
    oublierTouches();
    using T = GestesVoixTenus::Touche;
    struct Pas {
        T touche;
        bool avale;
    };
    struct Cas {
        const char *nom;
        std::vector<Pas> pas;
        QStringList attendu;
    };
    const T altDroit{true, 61, false, ToucheGeste::option, false, false, {}, {}};
    const T altDroitRepete{true, 61, true, ToucheGeste::option, false, false, {}, {}};
    const T altDroitLache{false, 61, false, 0, false, false, {}, {}};
    const T lettre{true, 0, false, 0, false, true, {}, {}};
    const std::vector<Cas> cas = {
        {"hold and release",
         {{altDroit, false}, {altDroitRepete, false}, {altDroitRepete, false}, {altDroitLache, false}},
         {"+commande 0", "-commande"}},
        {"a modifier works in a text field",
         {{T{true, 61, false, ToucheGeste::option, false, true, {}, {}}, false}, {altDroitLache, false}},
         {"+commande 0", "-commande"}},
        {"a release with nothing held", {{altDroitLache, false}}, {}},
        {"an ordinary key", {{lettre, false}}, {}},
        {"no code", {{T{true, std::nullopt, false, 0, false, false, {}, {}}, false}}, {}},
        {"a plain key is swallowed, but typed in a field it is the field's",
         {{T{true, 96, false, 0, false, false, {}, {}}, true},
          {T{false, 96, false, 0, false, false, {}, {}}, true},
          {T{true, 96, false, 0, false, true, {}, {}}, false},
          {T{false, 96, false, 0, false, true, {}, {}}, false}},
         {"+dictee 0", "-dictee"}},
    };
    UserDefaults::ouvrir()->setValue("toucheVoix.dictee", ToucheGeste{96, 0}.encode());
    for (const Cas &c : cas) {
        // With no wait, each press starts at once: what is left is the bookkeeping of presses.
        Banc b(0ms);
        for (const Pas &p : c.pas)
            EXPECT_EQ(b.tenus.traiter(p.touche), p.avale) << c.nom;
        EXPECT_EQ(b.vu, c.attendu) << c.nom;
    }
    oublierTouches();
}

// A gesture key held with any other key is a chord, not a gesture: typing « @ » with AltGr,
// Ctrl+C with the right Ctrl, two gesture keys at once. Held alone for the wait it starts; let
// go alone sooner it is a tap; another key during the wait drops it unseen, and after the
// start undoes the capture.
TEST(GestesVoixTenus, AChordStartsNothing)
{
    oublierTouches();
    // A step: a key pressed or let go (code, X11-like flags), or the time that passes.
    struct Touche {
        bool appui;
        std::optional<int> code;
        quint64 drapeaux = 0;
        bool repetition = false;
    };
    using Pas = std::variant<Touche, std::chrono::milliseconds>;
    const auto bas = [](std::optional<int> code, quint64 d = 0) { return Pas(Touche{true, code, d}); };
    const auto haut = [](int code) { return Pas(Touche{false, code}); };
    const auto repete = [](int code, quint64 d = 0) { return Pas(Touche{true, code, d, true}); };
    constexpr quint64 alt = ToucheGeste::option, ctrl = ToucheGeste::command, maj = ToucheGeste::shift;
    constexpr int altDroit = 61, ctrlDroit = 54, touche0 = 29, toucheC = 8, toucheA = 0;
    struct Cas {
        const char *nom;
        std::vector<Pas> pas;
        QStringList attendu;
        bool altGr = false;
    };
    const std::vector<Cas> cas = {
        {"held alone past the wait",
         {bas(altDroit, alt), 400ms, haut(altDroit)},
         {"+commande 150", "-commande"}},
        {"a tap alone", {bas(altDroit, alt), 60ms, haut(altDroit)}, {"+commande 60", "-commande"}},
        {"AltGr+à types « @ »",
         {bas(altDroit, alt), 40ms, bas(touche0, alt), haut(touche0), 30ms, haut(altDroit), 500ms},
         {}},
        {"« { } » typed with AltGr held throughout",
         {bas(altDroit, alt), 60ms, bas(21, alt), haut(21), 200ms, bas(24, alt), haut(24), 300ms,
          haut(altDroit)},
         {}},
        {"the character key comes after the start",
         {bas(altDroit, alt), 300ms, bas(touche0, alt), haut(touche0), haut(altDroit)},
         {"+commande 150", "~commande"}},
        {"a key with no code of ours (« < »)",
         {bas(altDroit, alt), 20ms, bas(std::nullopt, alt), 400ms, haut(altDroit)},
         {}},
        {"another key repeating",
         {bas(altDroit, alt), 20ms, repete(toucheA, alt), 400ms, haut(altDroit)},
         {}},
        // Still held after them: a key pressed then makes a chord of it.
        {"a window's repeats of the key: a release and a press, both marked",
         {bas(ToucheGeste::menu), 300ms, Pas(Touche{false, ToucheGeste::menu, 0, true}),
          repete(ToucheGeste::menu), 30ms, bas(toucheA), haut(toucheA), haut(ToucheGeste::menu)},
         {"+commande 150", "~commande"},
         true},
        {"the gesture key's own repeats",
         {bas(altDroit, alt), 40ms, repete(altDroit, alt), 40ms, repete(altDroit, alt), 200ms,
          haut(altDroit)},
         {"+commande 150", "-commande"}},
        {"Shift held before AltGr", {bas(altDroit, alt | maj), 400ms, haut(altDroit)}, {}},
        {"Ctrl+C with the right Ctrl",
         {bas(ctrlDroit, ctrl), 30ms, bas(toucheC, ctrl), haut(toucheC), haut(ctrlDroit)},
         {}},
        {"two gesture keys at once",
         {bas(altDroit, alt), 200ms, bas(ctrlDroit, alt | ctrl), 400ms, haut(ctrlDroit), haut(altDroit)},
         {"+commande 150", "~commande"}},
        {"the key works again after a chord",
         {bas(altDroit, alt), bas(touche0, alt), haut(touche0), haut(altDroit), bas(altDroit, alt), 400ms,
          haut(altDroit)},
         {"+commande 150", "-commande"}},
        {"a key pressed before the gesture key, let go, is no chord",
         {bas(toucheA), haut(toucheA), bas(altDroit, alt), 400ms, haut(altDroit)},
         {"+commande 150", "-commande"}},
        // Where right Alt is AltGr, the command is on the Menu key; right Alt starts nothing.
        {"AltGr layout: the Menu key held alone",
         {bas(ToucheGeste::menu), 400ms, haut(ToucheGeste::menu)},
         {"+commande 150", "-commande"},
         true},
        {"AltGr layout: AltGr alone", {bas(altDroit, alt), 400ms, haut(altDroit)}, {}, true},
    };
    for (const Cas &c : cas) {
        ToucheGeste::poserAltGr(c.altGr);
        Banc b;
        for (const Pas &p : c.pas) {
            if (const auto *d = std::get_if<std::chrono::milliseconds>(&p)) {
                b.horloge.avancer(*d);
                continue;
            }
            const Touche &t = std::get<Touche>(p);
            b.tenus.traiter(
                {t.appui, t.code, t.repetition, t.drapeaux, (t.drapeaux & ctrl) != 0, false, {}, {}});
        }
        b.horloge.avancer(1000ms);
        EXPECT_EQ(b.vu, c.attendu) << c.nom;
        EXPECT_EQ(b.horloge.enAttente(), 0) << c.nom;
        EXPECT_FALSE(b.tenus.tenu(GesteVoix::commande)) << c.nom;
    }
    ToucheGeste::poserAltGr(false);
}

// The key's start waits to know it is no chord, but the words said meanwhile count: the
// microphone is told as the key goes down alone, and told again when a chord comes before the
// start (after it, the capture it began is undone instead).
TEST(GestesVoixTenus, TheMicrophoneIsToldAsTheKeyGoesDown)
{
    oublierTouches();
    ToucheGeste::poserAltGr(true);
    using T = GestesVoixTenus::Touche;
    const T menu{true, ToucheGeste::menu, false, 0, false, false, {}, {}};
    const T menuLache{false, ToucheGeste::menu, false, 0, false, false, {}, {}};
    const T menuAvecMaj{true, ToucheGeste::menu, false, ToucheGeste::shift, false, false, {}, {}};
    const T lettre{true, 0, false, 0, false, false, {}, {}};
    const struct {
        const char *nom;
        std::vector<std::variant<T, std::chrono::milliseconds>> pas;
        QStringList attendu;
    } cas[] = {
        {"held alone", {menu, 400ms, menuLache}, {"^commande", "+commande 150", "-commande"}},
        {"a tap", {menu, 60ms, menuLache}, {"^commande", "+commande 60", "-commande"}},
        {"a chord before the start", {menu, 40ms, lettre, menuLache}, {"^commande", "!commande"}},
        {"a chord after the start",
         {menu, 300ms, lettre, menuLache},
         {"^commande", "+commande 150", "~commande"}},
        {"a chord from the press on", {menuAvecMaj, 400ms, menuLache}, {}},
    };
    for (const auto &c : cas) {
        Banc b(GestesVoixTenus::attenteSeule, true);
        for (const auto &p : c.pas) {
            if (const auto *d = std::get_if<std::chrono::milliseconds>(&p))
                b.horloge.avancer(*d);
            else
                b.tenus.traiter(std::get<T>(p));
        }
        EXPECT_EQ(b.vu, c.attendu) << c.nom;
    }
    ToucheGeste::poserAltGr(false);
}

// The Menu key types nothing: held while a terminal or a field has the keyboard, it still talks.
TEST(GestesVoixTenus, TheMenuKeyTalksFromATerminal)
{
    oublierTouches();
    ToucheGeste::poserAltGr(true);
    Banc b(0ms);
    using T = GestesVoixTenus::Touche;
    EXPECT_TRUE(b.tenus.traiter(T{true, ToucheGeste::menu, false, 0, false, true, {}, {}}));
    EXPECT_TRUE(b.tenus.traiter(T{false, ToucheGeste::menu, false, 0, false, true, {}, {}}));
    EXPECT_EQ(b.vu, QStringList({"+commande 0", "-commande"}));
    ToucheGeste::poserAltGr(false);
}

// Keys seen while another application is in front carry the flags of the modifiers held.
TEST(GestesVoixTenus, KeysOfTheDisplayCarryTheHeldModifiers)
{
    struct Cas {
        quint32 x11;
        std::set<quint32> tenues;
        quint64 drapeaux;
        std::optional<GesteVoix> geste;
    };
    const std::vector<Cas> cas{
        {108, {}, 0, GesteVoix::commande}, // right Alt alone
        {108, {37, 108}, ToucheGeste::command | ToucheGeste::option, GesteVoix::commande},
        {105, {105}, ToucheGeste::command, GesteVoix::dictee}, // right Ctrl
        {134, {134}, ToucheGeste::control, GesteVoix::conversation},
        {42, {105, 50}, ToucheGeste::command | ToucheGeste::shift, std::nullopt}, // Ctrl+Shift+G
        {42, {}, 0, std::nullopt},
    };
    for (const Cas &c : cas) {
        const auto t = GestesVoixTenus::Touche::depuisX11(c.x11, true, false, c.tenues, 1000);
        EXPECT_EQ(t.modificateurs, c.drapeaux) << c.x11;
        EXPECT_EQ(t.commande, (c.drapeaux & ToucheGeste::command) != 0) << c.x11;
        EXPECT_FALSE(t.saisieTexte);
        ASSERT_TRUE(t.code);
        EXPECT_EQ(ToucheVoix::geste(quint16(*t.code), t.modificateurs), c.geste) << c.x11;
    }
}

// The modifiers held on the display follow its presses and releases, whatever else is typed
// meanwhile; the flags of the next key come from them.
TEST(GestesVoixTenus, TheDisplaysModifiersHeldFollowItsKeyEvents)
{
    struct Evenement {
        quint32 x11;
        bool appui;
    };
    struct Cas {
        const char *nom;
        std::vector<Evenement> suite;
        std::set<quint32> tenues;
        quint64 drapeaux;
    };
    const std::vector<Cas> cas{
        {"left Ctrl then right Alt down",
         {{37, true}, {108, true}},
         {37, 108},
         ToucheGeste::command | ToucheGeste::option},
        {"Ctrl let go, Alt still down", {{37, true}, {108, true}, {37, false}}, {108}, ToucheGeste::option},
        {"letters pressed and let go count for nothing",
         {{50, true}, {42, true}, {42, false}, {24, true}},
         {50},
         ToucheGeste::shift},
        {"a held modifier's repeats keep it once",
         {{134, true}, {134, true}, {134, true}, {134, false}},
         {},
         0},
        {"a release of a modifier not held", {{62, false}, {105, true}}, {105}, ToucheGeste::command},
        {"every modifier of both hands",
         {{37, true}, {105, true}, {64, true}, {108, true}, {133, true}, {134, true}, {50, true}, {62, true}},
         {37, 105, 64, 108, 133, 134, 50, 62},
         ToucheGeste::command | ToucheGeste::option | ToucheGeste::control | ToucheGeste::shift},
    };
    for (const Cas &c : cas) {
        std::set<quint32> tenues;
        for (const Evenement &e : c.suite)
            GestesVoixTenus::Touche::noterModificateurX11(tenues, e.x11, e.appui);
        EXPECT_EQ(tenues, c.tenues) << c.nom;
        EXPECT_EQ(GestesVoixTenus::Touche::depuisX11(42, true, false, tenues, 1000).modificateurs, c.drapeaux)
            << c.nom;
    }
}

// On X11 a key event reaches the cockpit from the display and, once the window has the focus,
// as the window's own: while the window's focus is still on its way the same tap comes by both
// roads, and must not open a conversation and hang it up at once. The server's time tells one
// event from the next.
TEST(GestesVoixTenus, OneKeyEventComingByBothRoadsCountsOnce)
{
    using T = GestesVoixTenus::Touche;
    using O = GestesVoixTenus::Origine;
    const auto altDroit = [](O origine, bool appui, std::optional<quint64> instant) {
        return T{appui, 61, false, appui ? ToucheGeste::option : 0, false, false, origine, instant};
    };
    // The left Alt, in the same millisecond (as xdotool sends it before a right Alt), or a letter.
    const auto altGauche = [](O origine, bool appui, quint64 instant) {
        return T{appui, 58, false, ToucheGeste::option, false, false, origine, instant};
    };
    const auto lettre = [](O origine, bool appui, quint64 instant) {
        return T{appui, 0, false, ToucheGeste::option, false, false, origine, instant};
    };
    struct Cas {
        const char *nom;
        std::vector<T> touches;
        QStringList attendu;
    };
    const std::vector<Cas> cas = {
        {"the display first, then the window",
         {altDroit(O::affichage, true, 10), altDroit(O::affichage, false, 60), altDroit(O::fenetre, true, 10),
          altDroit(O::fenetre, false, 60)},
         {"+commande", "-commande"}},
        {"the window first, then the display",
         {altDroit(O::fenetre, true, 10), altDroit(O::affichage, true, 10), altDroit(O::fenetre, false, 60),
          altDroit(O::affichage, false, 60)},
         {"+commande", "-commande"}},
        // The display's connection is read first: its release comes before the window's press.
        {"the display's release before the window's press",
         {altDroit(O::affichage, false, 60), altDroit(O::fenetre, true, 10), altDroit(O::fenetre, false, 60),
          altDroit(O::fenetre, true, 900), altDroit(O::affichage, false, 950),
          altDroit(O::fenetre, false, 950)},
         {"+commande", "-commande", "+commande", "-commande"}},
        {"two taps, each by both roads",
         {altDroit(O::affichage, true, 10), altDroit(O::fenetre, true, 10), altDroit(O::affichage, false, 60),
          altDroit(O::fenetre, false, 60), altDroit(O::fenetre, true, 900), altDroit(O::affichage, true, 900),
          altDroit(O::fenetre, false, 950), altDroit(O::affichage, false, 950)},
         {"+commande", "-commande", "+commande", "-commande"}},
        // Each road in the server's order, the window's late: its copy of the key pressed
        // before the gesture key is no new key and makes no chord.
        {"a key pressed just before it, its window copy late",
         {altGauche(O::affichage, true, 10), altDroit(O::affichage, true, 10),
          altGauche(O::fenetre, true, 10), altDroit(O::fenetre, true, 10), altGauche(O::affichage, false, 60),
          altDroit(O::affichage, false, 60), altGauche(O::fenetre, false, 60),
          altDroit(O::fenetre, false, 60)},
         {"+commande", "-commande"}},
        {"a key pressed just before it, the display's copy late",
         {altGauche(O::fenetre, true, 10), altDroit(O::fenetre, true, 10), altGauche(O::affichage, true, 10),
          altDroit(O::affichage, true, 10), altDroit(O::fenetre, false, 60),
          altDroit(O::affichage, false, 60)},
         {"+commande", "-commande"}},
        {"a key pressed after it, by both roads: a chord",
         {altDroit(O::affichage, true, 10), lettre(O::affichage, true, 30), altDroit(O::fenetre, true, 10),
          lettre(O::fenetre, true, 30), altDroit(O::affichage, false, 60), altDroit(O::fenetre, false, 60)},
         {}},
        {"two taps by one road",
         {altDroit(O::fenetre, true, 10), altDroit(O::fenetre, false, 60), altDroit(O::fenetre, true, 900),
          altDroit(O::fenetre, false, 950)},
         {"+commande", "-commande", "+commande", "-commande"}},
        {"no time, off X11",
         {altDroit(O::fenetre, true, std::nullopt), altDroit(O::fenetre, false, std::nullopt),
          altDroit(O::fenetre, true, std::nullopt), altDroit(O::fenetre, false, std::nullopt)},
         {"+commande", "-commande", "+commande", "-commande"}},
    };
    for (const Cas &c : cas) {
        Banc b;
        for (const T &t : c.touches)
            b.tenus.traiter(t);
        b.vu.replaceInStrings(QStringLiteral(" 0"), QString());
        EXPECT_EQ(b.vu, c.attendu) << c.nom;
    }
}

// Where the display is heard, a held key's repeats handed to the window as plain releases and
// presses (as X11 may) do not end the gesture: the display's own release does.
TEST(GestesVoixTenus, WhereTheDisplayIsHeardOnlyItsReleaseEndsAGesture)
{
    oublierTouches();
    ToucheGeste::poserAltGr(true);
    using T = GestesVoixTenus::Touche;
    using O = GestesVoixTenus::Origine;
    const auto menu = [](O origine, bool appui, quint64 instant) {
        return T{appui, ToucheGeste::menu, false, 0, false, false, origine, instant};
    };
    for (const bool entendu : {true, false}) {
        Banc b;
        b.tenus.affichageEntendTout(entendu);
        for (const T &t : {menu(O::fenetre, true, 10), menu(O::affichage, true, 10)})
            b.tenus.traiter(t);
        b.horloge.avancer(300ms);
        for (quint64 i = 350; i < 900; i += 40)
            for (const T &t : {menu(O::fenetre, false, i), menu(O::fenetre, true, i)})
                b.tenus.traiter(t);
        for (const T &t : {menu(O::affichage, false, 900), menu(O::fenetre, false, 900)})
            b.tenus.traiter(t);
        b.horloge.avancer(300ms);
        if (entendu)
            EXPECT_EQ(b.vu, QStringList({"+commande 150", "-commande"}));
        else
            EXPECT_GT(b.vu.size(), 2) << "without the display, each plain release ends the gesture";
    }
    ToucheGeste::poserAltGr(false);
}
