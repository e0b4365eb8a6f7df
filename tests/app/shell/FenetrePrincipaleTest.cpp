#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/AppLanguage.h"
#include "shell/BusWx.h"
#include "shell/CadrageFenetre.h"
#include "shell/MenuActions.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

class Fenetre : public ::testing::Test {
protected:
    void TearDown() override
    {
        Langue::setOverride(std::nullopt);
        // A language chosen from the menu is stored for the process: later tests expect the defaults.
        auto r = UserDefaults::ouvrir();
        r->clear();
        r->sync();
    }

    static QStringList titresBarre(QQuickWindow *w)
    {
        QObject *barre = w->findChild<QObject *>(QStringLiteral("barreMenus"));
        if (!barre)
            return {};
        QQmlExpression titres(qmlContext(barre), barre,
                              QStringLiteral("Array.from({length: count}, (_, i) => menuAt(i).title)"));
        return titres.evaluate().toStringList();
    }
};

} // namespace

TEST_F(Fenetre, opensTheOneMainWindowOnTheBareCanvasAndSavesAScreenshot)
{
    AppDelegate delegue;
    QSignalSpy cadrageTardif(&delegue, &AppDelegate::cadrageTardifFait);
    delegue.applicationDidFinishLaunching();
    QQuickWindow *w = delegue.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->title(), QStringLiteral("Harlune"));
    // 1000 × 640, narrowed to a screen less wide (800 here, as a 2× scale gives on 1600 pixels).
    EXPECT_EQ(w->minimumSize(), QSize(std::min(1000, w->screen()->availableGeometry().width()), 640));
    // It fills the screen's visible area, also one smaller than its own size.
    EXPECT_EQ(w->frameGeometry(), w->screen()->availableGeometry());
    ASSERT_TRUE(cadrageTardif.wait(5000));

    w->setGeometry(0, 0, 1440, 900);
    QObject *barre = w->findChild<QObject *>(QStringLiteral("barreMenus"));
    ASSERT_NE(barre, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] {
        return w->size() == QSize(1440, 900) && barre->property("width").toInt() == 1440 &&
               w->findChild<QQuickItem *>(QStringLiteral("racineVide")) != nullptr;
    }));
    const QImage image = w->grabWindow();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(1440, 900));
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0x0d, 0x0d, 0x10));

    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    EXPECT_TRUE(image.save(artefacts + QStringLiteral("/fenetre-principale.png")));
}

TEST_F(Fenetre, theMenuBarSpeaksTheForcedLanguageAndIsRebuiltWhenTheSettingChanges)
{
    Langue::setOverride(AppLanguage::En);
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    ASSERT_NE(delegue.window(), nullptr);
    const QStringList anglais{QStringLiteral("Harlune"), QStringLiteral("Edit"),
                              QStringLiteral("Connections"), QStringLiteral("Canvas"),
                              QStringLiteral("Window")};
    EXPECT_TRUE(wxtest::attendre([&] { return titresBarre(delegue.window()) == anglais; }))
        << titresBarre(delegue.window()).join(u',').toStdString();

    Langue::setOverride(std::nullopt);
    delegue.menuActions()->declencher(QStringLiteral("langChoose"), QStringLiteral("fr"));
    const QStringList francais{QStringLiteral("Harlune"), QStringLiteral("Édition"),
                               QStringLiteral("Connexions"), QStringLiteral("Canvas"),
                               QStringLiteral("Fenêtre")};
    EXPECT_TRUE(wxtest::attendre([&] { return titresBarre(delegue.window()) == francais; }))
        << titresBarre(delegue.window()).join(u',').toStdString();
}

TEST_F(Fenetre, menusAreFilledWhenTheyOpenAndTheirItemsReachTheBus)
{
    Langue::setOverride(AppLanguage::Fr);
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    ASSERT_NE(delegue.window(), nullptr);
    QObject *barre = delegue.window()->findChild<QObject *>(QStringLiteral("barreMenus"));
    ASSERT_NE(barre, nullptr);
    auto evaluer = [&](const QString &js) { return QQmlExpression(qmlContext(barre), barre, js).evaluate(); };

    evaluer(QStringLiteral("menuAt(3).open()"));
    EXPECT_EQ(evaluer(QStringLiteral("menuAt(3).count")).toInt(), 17);
    EXPECT_EQ(evaluer(QStringLiteral("menuAt(3).itemAt(0).text")).toString(), QStringLiteral("Ranger"));
    EXPECT_EQ(evaluer(QStringLiteral("menuAt(3).itemAt(0).touche")).toString(), QStringLiteral("Ctrl+L"));
    {
        // What an open menu looks like, for a look at the artefacts.
        delegue.window()->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] { return evaluer(QStringLiteral("menuAt(3).opened")).toBool(); });
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        delegue.window()->grabWindow().save(artefacts + QStringLiteral("/menu-canvas.png"));
    }

    QSignalSpy postes(&BusWx::instance(), &BusWx::notification);
    evaluer(QStringLiteral("menuAt(3).itemAt(0).triggered()"));
    ASSERT_EQ(postes.count(), 1);
    EXPECT_EQ(postes.first().first().toString(), QStringLiteral("wx.rangerLaGrille"));
    evaluer(QStringLiteral("menuAt(3).close()"));

    // The application menu: its language submenu is filled when it opens, ticked from the setting.
    evaluer(QStringLiteral("menuAt(0).open()"));
    const QString sousMenu = QStringLiteral("menuAt(0).menuAt(7)");
    EXPECT_EQ(evaluer(sousMenu + QStringLiteral(".title")).toString(), QStringLiteral("Langue"));
    evaluer(sousMenu + QStringLiteral(".open()"));
    EXPECT_EQ(evaluer(sousMenu + QStringLiteral(".count")).toInt(), 3);
    EXPECT_TRUE(evaluer(sousMenu + QStringLiteral(".itemAt(0).checked")).toBool());
    wxtest::attendre([&] { return evaluer(sousMenu + QStringLiteral(".opened")).toBool(); });
    delegue.window()->grabWindow().save(wxtest::buildDir() +
                                        QStringLiteral("/artefacts/menu-application.png"));
    const QString infobulle = evaluer(QStringLiteral("menuAt(0).itemAt(1).infobulle")).toString();
    EXPECT_FALSE(infobulle.isEmpty()) << "the update item explains where updates come from";
}

TEST_F(Fenetre, menuKeysWorkWithoutOpeningTheMenus)
{
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    QQuickWindow *w = delegue.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == w; }));

    QSignalSpy postes(&BusWx::instance(), &BusWx::notification);
    QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList noms;
    for (const auto &p : postes)
        noms << p.first().toString();
    EXPECT_EQ(noms, (QStringList{QStringLiteral("wx.fermerNoeud"), QStringLiteral("wx.toggleVoliere"),
                                 QStringLiteral("wx.sceneSuivante")}));
    EXPECT_TRUE(w->isVisible()) << "Ctrl+W closes the node in view, never the window";
}

// The folder panel is drawn inside the window: its own Ctrl+L shows the field where a path is
// typed, and the menus' keys (Ranger there) must leave the keyboard to it while it is open.
TEST_F(Fenetre, aFolderPanelKeepsCtrlLForItsPathField)
{
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    auto *w = qobject_cast<QQuickWindow *>(delegue.window());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == w; }));

    QQmlComponent composant(qmlEngine(w->contentItem()));
    composant.setData("import QtQuick\nimport QtQuick.Dialogs\n"
                      "FolderDialog { modality: Qt.ApplicationModal }",
                      QUrl(QStringLiteral("qrc:/test/PanneauDeTest.qml")));
    std::unique_ptr<QObject> panneau(composant.beginCreate(qmlContext(w->contentItem())));
    ASSERT_TRUE(panneau) << composant.errorString().toStdString();
    panneau->setParent(w->contentItem());
    composant.completeCreate();
    QMetaObject::invokeMethod(panneau.get(), "open");
    const auto champsVisibles = [&] {
        int n = 0;
        for (QQuickItem *i : w->contentItem()->window()->findChildren<QQuickItem *>())
            if (i->inherits("QQuickTextField") && i->isVisible())
                ++n;
        return n;
    };
    ASSERT_TRUE(wxtest::attendre([&] {
        for (QQuickItem *i = w->activeFocusItem(); i; i = i->parentItem())
            if (i->inherits("QQuickOverlay"))
                return true;
        return false;
    })) << "the panel takes the keyboard";
    const int avant = champsVisibles();

    QSignalSpy postes(&BusWx::instance(), &BusWx::notification);
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(postes.isEmpty()) << "Ranger went off under the panel";
    EXPECT_TRUE(wxtest::attendre([&] { return champsVisibles() > avant; })) << "the path field shows";

    QMetaObject::invokeMethod(panneau.get(), "reject");
    ASSERT_TRUE(wxtest::attendre([&] { return !w->activeFocusItem() || !w->activeFocusItem()->inherits("QQuickTextField"); }));
    panneau.reset();
    postes.clear();
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(postes.size(), 1) << "once the panel is gone, Ctrl+L is Ranger again";
    EXPECT_EQ(postes.first().first().toString(), QStringLiteral("wx.rangerLaGrille"));
}

TEST_F(Fenetre, aLinkThatIsNotAUrlIsIgnored)
{
    AppDelegate delegue;
    int recus = 0;
    delegue.setGestionnaireURL([&](const QUrl &) { ++recus; });
    delegue.handleURL(QString());
    delegue.handleURL(QStringLiteral("pas une url"));
    delegue.handleURL(QStringLiteral("wexmoor://oauth/callback?code=1"));
    EXPECT_EQ(recus, 1);
}

TEST(CadrageFenetre, pullsTheWindowBackOnScreen)
{
    const QRect ecran(0, 25, 1440, 875);
    struct Cas {
        QRect cadre;
        std::optional<QRect> attendu;
    };
    const Cas cas[] = {
        {QRect(100, 100, 1000, 640), std::nullopt},               // inside
        {QRect(900, 500, 1000, 640), QRect(440, 260, 1000, 640)}, // slid back, size kept
        {QRect(-50, 0, 1000, 640), QRect(0, 25, 1000, 640)},
        {QRect(0, 25, 1600, 875), QRect(0, 25, 1440, 875)}, // too wide: cut to the screen
        {QRect(1000, 25, 1600, 875), std::nullopt},         // mostly off screen: left alone
        {QRect(0, 600, 1600, 900), std::nullopt},           // overlap too short
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CadrageFenetre::ramener(ecran, c.cadre), c.attendu) << c.cadre.x() << "," << c.cadre.y();

    EXPECT_EQ(CadrageFenetre::reajusterTard(ecran, QRect(0, 25, 1420, 850)), std::nullopt);
    EXPECT_EQ(CadrageFenetre::reajusterTard(ecran, QRect(0, 25, 1390, 875)), ecran);
    EXPECT_EQ(CadrageFenetre::reajusterTard(ecran, QRect(0, 25, 1440, 820)), ecran);
}
