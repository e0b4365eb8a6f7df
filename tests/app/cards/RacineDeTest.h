#pragma once

#include "app/state/EtatDeTest.h"

#include "mainwindow/VueRacine.h"
#include "shell/AppDelegate.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace wxtest {

// A state and the real root view in its 1440 × 900 window, the welcome gone: for the card
// views as the canvas shows them.
class RacineDeTest : public EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        QSignalSpy cadrage(delegue.get(), &AppDelegate::cadrageTardifFait);
        delegue->applicationDidFinishLaunching();
        fenetre = delegue->window();
        ASSERT_NE(fenetre, nullptr);
        app.setAccueilVisible(false);
        // The window's late fitting to the screen comes first; keys typed into the cards'
        // fields stay there only while the window has the focus.
        ASSERT_TRUE(attendre([&] { return cadrage.count() == 1 && QGuiApplication::focusWindow() == fenetre; }));
        fenetre->setGeometry(0, 0, 1440, 900);
        ASSERT_TRUE(attendre([&] { return fenetre->size() == QSize(1440, 900); }));
    }
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        EtatDeTest::TearDown();
    }

    QQuickItem *element(const QString &nom) const { return trouver(fenetre->contentItem(), nom); }

    // The item of that name once it shows at full opacity, or null.
    QQuickItem *visibleNomme(const QString &nom) const
    {
        QQuickItem *item = nullptr;
        attendre([&] {
            item = element(nom);
            return item && item->isVisible() && item->width() > 0 && item->opacity() == 1;
        });
        return item;
    }

    // How far the pixel just inside the item's top-left corner is from the one just above the
    // item: a card clipped to its rounded corners shows there what lies behind it.
    int ecartAuCoin(QQuickItem *item) const
    {
        QSignalSpy image(fenetre, &QQuickWindow::frameSwapped);
        fenetre->contentItem()->update();
        image.wait(2000);
        const QImage vue = fenetre->grabWindow();
        // Its place on the screen, whichever way it is turned.
        const QPointF haut = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).topLeft();
        const QRgb coin = vue.pixel((haut + QPointF(1, 1)).toPoint());
        const QRgb dehors = vue.pixel((haut + QPointF(1, -2)).toPoint());
        return std::max({std::abs(qRed(coin) - qRed(dehors)), std::abs(qGreen(coin) - qGreen(dehors)),
                         std::abs(qBlue(coin) - qBlue(dehors))});
    }

    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    QQuickWindow *fenetre = nullptr;
};

} // namespace wxtest
