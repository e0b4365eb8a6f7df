#include "app/state/EtatDeTest.h"

#include "aviary/EtatVoliere.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "state/ApparenceCockpit.h"
#include "windows/FenetresStore.h"

#include <QKeyEvent>

namespace {

class RaccourcisPalette : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("zenMode"));
        EtatDeTest::TearDown();
    }
    bool appuyer(int code, bool saisie = false, bool terminal = false)
    {
        ToucheClavier t;
        t.code = code;
        t.commande = true;
        ContexteClavier c;
        c.saisieTexte = [saisie] { return saisie; };
        c.terminalTientLeClavier = [terminal] { return terminal; };
        return MoniteurClavier::traiter(*etat, t, c);
    }
};

TEST_F(RaccourcisPalette, PaletteGuideAndZenChipKeys)
{
    AppState &app = construire();
    using namespace ClavierMac;

    // Ctrl+K opens the palette, even from a terminal (as Ctrl+Shift+K there).
    EXPECT_TRUE(appuyer(toucheK, false, true));
    EXPECT_TRUE(SurfaceStore::de(app).etat().deplie);

    // Ctrl+/ toggles the guide; Ctrl+F focuses its search while it is open.
    EXPECT_TRUE(appuyer(toucheSlash));
    EXPECT_TRUE(GuideStore::de(app).etat().ouvert);
    const int focus = GuideStore::de(app).demandeFocus();
    const int focusVoliere = EtatVoliere::de(app).demandeFocus();
    EXPECT_TRUE(appuyer(toucheF));
    EXPECT_EQ(GuideStore::de(app).demandeFocus(), focus + 1);
    EXPECT_EQ(EtatVoliere::de(app).demandeFocus(), focusVoliere) << "the open guide keeps Ctrl+F";
    EXPECT_FALSE(appuyer(toucheF, true)); // a text field keeps its find command
    EXPECT_TRUE(appuyer(toucheSlash));
    EXPECT_FALSE(GuideStore::de(app).etat().ouvert);

    // Ctrl+E answers the zen chip only in zen mode and never over a text field.
    EXPECT_FALSE(appuyer(toucheE));
    app.apparence().setZen(true);
    EXPECT_FALSE(appuyer(toucheE, true));
    EXPECT_FALSE(app.apparence().zenRevealAll());
    EXPECT_TRUE(appuyer(toucheE));
    EXPECT_TRUE(app.apparence().zenRevealAll());
}

// Escape inside a web page: what the cascade cancels comes first; an Escape that cancels
// nothing brings the keyboard out of the page, a held or modified one does not.
TEST_F(RaccourcisPalette, EscapeThatCancelsNothingBringsTheKeyboardOutOfAPage)
{
    AppState &app = construire();
    int sorties = 0;
    bool pageNommeUnRetour = true;
    ContexteClavier c;
    c.sortirDeLaPage = [&] {
        sorties += pageNommeUnRetour;
        return pageNommeUnRetour;
    };
    const auto echap = [&](bool repetition = false, bool majuscule = false) {
        ToucheClavier t;
        t.code = ClavierMac::toucheEchap;
        t.repetition = repetition;
        t.majuscule = majuscule;
        return MoniteurClavier::traiter(app, t, c);
    };
    GuideStore::de(app).basculerAuClavier();
    ASSERT_TRUE(GuideStore::de(app).etat().ouvert);
    EXPECT_TRUE(echap());
    EXPECT_FALSE(GuideStore::de(app).etat().ouvert);
    EXPECT_EQ(sorties, 0) << "the guide closed first";
    EXPECT_TRUE(echap());
    EXPECT_EQ(sorties, 1);
    EXPECT_FALSE(echap(true));
    EXPECT_FALSE(echap(false, true));
    EXPECT_EQ(sorties, 1) << "held, or with Shift";
    pageNommeUnRetour = false;
    EXPECT_FALSE(echap()) << "a page whose card names no control keeps Escape";
}

} // namespace

namespace {

TEST_F(RaccourcisPalette, CtrlFShowsTheAviaryAndAsksItsFieldForTheKeyboardFromATerminalToo)
{
    AppState &app = construire();
    using namespace ClavierMac;
    struct Cas {
        bool saisie;
        bool terminal;
        bool pris;
    };
    const Cas cas[] = {
        {false, false, true},
        {false, true, true}, // Ctrl+Shift+F in the terminal
        {true, true, true},
        {true, false, false}, // a text field keeps its own find command
    };
    for (const Cas &c : cas) {
        app.fenetres().setVoliereVisible(false);
        const int avant = EtatVoliere::de(app).demandeFocus();
        EXPECT_EQ(appuyer(toucheF, c.saisie, c.terminal), c.pris) << c.saisie << c.terminal;
        EXPECT_EQ(app.fenetres().voliereVisible(), c.pris);
        EXPECT_EQ(EtatVoliere::de(app).demandeFocus(), avant + (c.pris ? 1 : 0));
    }
}

} // namespace

namespace {

// The L keys as they come from the window: in a terminal Ctrl+L is the terminal's, and
// Ctrl+Shift+L is the aviary's as everywhere (the menu's key); only the canvas tidies.
TEST_F(RaccourcisPalette, OnlyTheCanvasTidiesTheGridWithCtrlL)
{
    AppState &app = construire();
    QSignalSpy postes(&BusWx::instance(), &BusWx::notification);
    struct Cas {
        const char *quoi;
        Qt::KeyboardModifiers modificateurs;
        bool terminal;
        bool prisAvantLesMenus;
        bool range;
    };
    const Cas cas[] = {
        {"Ctrl+L on the canvas", Qt::ControlModifier, false, true, true},
        {"Ctrl+Shift+L on the canvas: the menu's aviary", Qt::ControlModifier | Qt::ShiftModifier, false, false, false},
        {"Ctrl+L in a terminal: the terminal's", Qt::ControlModifier, true, true, false},
        {"Ctrl+Shift+L in a terminal: the menu's aviary", Qt::ControlModifier | Qt::ShiftModifier, true, false, false},
    };
    for (const Cas &c : cas) {
        postes.clear();
        const QKeyEvent appui(QEvent::KeyPress, Qt::Key_L, c.modificateurs);
        ContexteClavier contexte;
        contexte.terminalTientLeClavier = [&c] { return c.terminal; };
        const ToucheClavier t = ToucheClavier::depuis(appui, c.terminal);
        EXPECT_EQ(MoniteurClavier::prendLeRaccourci(t, contexte), c.prisAvantLesMenus) << c.quoi;
        MoniteurClavier::traiter(app, t, contexte);
        EXPECT_EQ(postes.size() == 1 && postes.first().first().toString() == QStringLiteral("wx.rangerLaGrille"), c.range)
            << c.quoi;
    }
}

} // namespace
