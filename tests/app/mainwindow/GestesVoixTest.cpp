#include "mainwindow/GestesVoix.h"

#include "platform/ClavierMac.h"
#include "voice/ToucheGeste.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString nom(GesteVoix g)
{
    return GesteVoixTexte::brut(g);
}

} // namespace

// The stored codes of the default voice keys come from the X11 keys a Linux keyboard sends.
TEST(ClavierMac, ModifierKeysMapToTheStoredCodes)
{
    struct Cas {
        quint32 x11;
        int mac;
    };
    for (const Cas &c : std::vector<Cas>{{108, 61}, {105, 54}, {134, 62}, {64, 58}, {37, 55}, {133, 59}, {50, 56},
                                         {62, 60}, {67, 122}, {96, 111}, {117, 121}, {119, 117}})
        EXPECT_EQ(ClavierMac::depuisX11(c.x11), c.mac) << c.x11;
}

// One press on the first key-down of a gesture, one release when its key comes up; the
// user's typing stays the field's unless the key is a modifier or Ctrl is held.
TEST(GestesVoixTenus, PressAndReleaseOncePerHeldKey)
{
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
    const T ctrlDroit{true, 54, false, ToucheGeste::command, true, true, {}, {}};
    const T ctrlDroitLache{false, 54, false, 0, false, true, {}, {}};
    const T lettre{true, 0, false, 0, false, true, {}, {}};
    const std::vector<Cas> cas = {
        {"hold and release", {{altDroit, false}, {altDroitRepete, false}, {altDroitRepete, false}, {altDroitLache, false}},
         {"+commande", "-commande"}},
        {"a modifier works in a text field", {{T{true, 61, false, ToucheGeste::option, false, true, {}, {}}, false}, {altDroitLache, false}},
         {"+commande", "-commande"}},
        {"two gestures held together", {{altDroit, false}, {ctrlDroit, false}, {ctrlDroitLache, false}, {altDroitLache, false}},
         {"+commande", "+dictee", "-dictee", "-commande"}},
        {"a release with nothing held", {{altDroitLache, false}}, {}},
        {"an ordinary key", {{lettre, false}}, {}},
        {"no code", {{T{true, std::nullopt, false, 0, false, false, {}, {}}, false}}, {}},
    };
    for (const Cas &c : cas) {
        GestesVoixTenus tenus;
        QStringList vu;
        for (const Pas &p : c.pas) {
            const bool avale = tenus.traiter(p.touche, [&](GesteVoix g) { vu << "+" + nom(g); },
                                             [&](GesteVoix g) { vu << "-" + nom(g); });
            EXPECT_EQ(avale, p.avale) << c.nom;
        }
        EXPECT_EQ(vu, c.attendu) << c.nom;
    }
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
        {108, {}, 0, GesteVoix::commande},                       // right Alt alone
        {108, {37, 108}, ToucheGeste::command | ToucheGeste::option, GesteVoix::commande},
        {105, {105}, ToucheGeste::command, GesteVoix::dictee},  // right Ctrl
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
          altDroit(O::fenetre, true, 900), altDroit(O::affichage, false, 950), altDroit(O::fenetre, false, 950)},
         {"+commande", "-commande", "+commande", "-commande"}},
        {"two taps, each by both roads",
         {altDroit(O::affichage, true, 10), altDroit(O::fenetre, true, 10), altDroit(O::affichage, false, 60),
          altDroit(O::fenetre, false, 60), altDroit(O::fenetre, true, 900), altDroit(O::affichage, true, 900),
          altDroit(O::fenetre, false, 950), altDroit(O::affichage, false, 950)},
         {"+commande", "-commande", "+commande", "-commande"}},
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
        GestesVoixTenus tenus;
        QStringList vu;
        for (const T &t : c.touches)
            tenus.traiter(t, [&](GesteVoix g) { vu << "+" + nom(g); }, [&](GesteVoix g) { vu << "-" + nom(g); });
        EXPECT_EQ(vu, c.attendu) << c.nom;
    }
}
