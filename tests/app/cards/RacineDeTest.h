#pragma once

#include "app/state/EtatDeTest.h"

#include "mainwindow/VueRacine.h"
#include "shell/AppDelegate.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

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

    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    QQuickWindow *fenetre = nullptr;
};

} // namespace wxtest
