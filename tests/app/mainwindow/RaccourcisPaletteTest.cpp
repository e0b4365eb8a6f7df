#include "app/state/EtatDeTest.h"

#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "platform/UserDefaults.h"
#include "state/ApparenceCockpit.h"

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

    // Ctrl+/ toggles the guide; Ctrl+F focuses its search only while it is open.
    EXPECT_FALSE(appuyer(toucheF));
    EXPECT_TRUE(appuyer(toucheSlash));
    EXPECT_TRUE(GuideStore::de(app).etat().ouvert);
    const int focus = GuideStore::de(app).demandeFocus();
    EXPECT_TRUE(appuyer(toucheF));
    EXPECT_EQ(GuideStore::de(app).demandeFocus(), focus + 1);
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

} // namespace
