#pragma once

// The cockpit's real root view in a window of 1440 × 900, as the benches that draw it open it.
#include "ChronoImages.h"

#include "mainwindow/VueRacine.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace banc {

inline void attendre(int ms)
{
    QEventLoop attente;
    QTimer::singleShot(ms, &attente, &QEventLoop::quit);
    attente.exec();
}

// Shown, settled for a moment, its renderer printed.
struct RacineBanc {
    explicit RacineBanc(AppState &app)
        : vue(app, {}), installee((AppDelegate::installerRacine(
                                       QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                       {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                        {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(&vue)}}),
                                   true))
    {
        delegue.applicationDidFinishLaunching();
        fenetre = delegue.window();
        fenetre->setGeometry(0, 0, 1440, 900);
        attendre(1500);
        std::printf("backend: %s, platform %s\n", rendu(fenetre).c_str(), qPrintable(QGuiApplication::platformName()));
    }
    VueRacine vue;
    bool installee;
    AppDelegate delegue;
    QQuickWindow *fenetre = nullptr;
};

} // namespace banc
