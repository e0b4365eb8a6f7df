#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"

#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/HudStore.h"

#include "support/Attente.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

class Reactions : public wxtest::EtatDeTest {};

// Notifications take effect on a later turn of the event loop, never inside the post.
TEST_F(Reactions, NotificationEffectsRunAfterThePosterHasReturned)
{
    AppState &app = construire();
    QSignalSpy passes(&app.choregraphe(), &Choregraphe::passe);
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    BusWx::instance().poster(NomsWx::wxRangerLaGrille);
    EXPECT_EQ(app.languageStamp(), 0);
    EXPECT_FALSE(app.hud().toast());
    QCoreApplication::processEvents();
    EXPECT_EQ(app.languageStamp(), 1);
    EXPECT_EQ(app.hud().toast(), QStringLiteral("✓ Rangé"));
    ASSERT_EQ(passes.count(), 1);
    EXPECT_EQ(passes.first(), (QVariantList{QStringLiteral("tidy-clavier"), true, true}));
    // The keyboard tidy rests the layout as a requested pass does.
    EXPECT_EQ(app.choregraphe().reposLayoutJusqua, horloge->maintenant().addMSecs(2400));
}

TEST_F(Reactions, NotificationsAfterTheStateIsGoneDoNothing)
{
    construire();
    // A change posted while the state lives, its effect still queued when the state goes.
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    etat.reset();
    QCoreApplication::processEvents();
    // Its reactions went with it: nobody carries these out any more, so a menu item that
    // posts them is drawn disabled.
    for (const QString &nom : {QString(NomsWx::wxRangerLaGrille), QString(NomsWx::wxToggleVeilleuse),
                               QString(NomsWx::appLanguageChanged)})
        EXPECT_FALSE(BusWx::observe(nom)) << nom.toStdString();
    BusWx::instance().poster(NomsWx::wxRangerLaGrille);
    QCoreApplication::processEvents();
    // A later state hears its own posts only, once each; the earlier queued change is not one.
    AppState &suivant = construire();
    BusWx::instance().poster(NomsWx::wxRangerLaGrille);
    QCoreApplication::processEvents();
    EXPECT_EQ(suivant.hud().toast(), QStringLiteral("✓ Rangé"));
    EXPECT_EQ(suivant.languageStamp(), 0);
}

TEST_F(Reactions, AnimationsPauseWhileTheMainWindowCannotBeSeen)
{
    AppState &app = construire();
    EXPECT_FALSE(app.animationsPaused()); // no main window: the canvas counts as visible
    QWindow fenetre;
    fenetre.setTitle(QStringLiteral("Harlune"));
    fenetre.resize(200, 100);
    fenetre.show();
    ASSERT_TRUE(wxtest::attendre([&] { return fenetre.isExposed(); }, 2000));
    ASSERT_TRUE(wxtest::attendre([&] { return !app.animationsPaused(); }, 2000));
    fenetre.hide();
    ASSERT_TRUE(wxtest::attendre([&] { return app.animationsPaused(); }, 2000));
    fenetre.show();
    ASSERT_TRUE(wxtest::attendre([&] { return !app.animationsPaused(); }, 2000));
}

} // namespace
