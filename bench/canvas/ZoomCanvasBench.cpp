// The real canvas zoomed from 1 to 0.1 and back through the scroll monitor's camera update,
// once empty and once with 50 note cards, in one run. Each frame's cost is measured from the
// scene graph's synchronisation to the swap: median, 95th percentile and worst frame.
#include "mainwindow/MoniteurDefilement.h"
#include "mainwindow/VueRacine.h"
#include "scenes/LayoutStore.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct Mesure {
    double mediane = 0;
    double p95 = 0;
    double pire = 0;
    int images = 0;
};

Mesure balayer(QQuickWindow *fenetre, AppState &app, int allersRetours)
{
    std::mutex verrou;
    std::vector<double> durees;
    QElapsedTimer horloge;
    horloge.start();
    std::atomic<qint64> debut{-1};
    const auto avant = QObject::connect(
        fenetre, &QQuickWindow::beforeSynchronizing, fenetre, [&] { debut = horloge.nsecsElapsed(); },
        Qt::DirectConnection);
    const auto apres = QObject::connect(
        fenetre, &QQuickWindow::frameSwapped, fenetre,
        [&] {
            const qint64 d = debut.exchange(-1);
            if (d < 0)
                return;
            std::lock_guard garde(verrou);
            durees.push_back(double(horloge.nsecsElapsed() - d) / 1e6);
        },
        Qt::DirectConnection);

    app.geo().setCamera({0, 0}, 1);
    MoniteurDefilement::Geste geste;
    geste.commande = true;
    geste.pointeur = QPointF(fenetre->width() / 2.0, fenetre->height() / 2.0);
    QEventLoop boucle;
    int pas = 0;
    bool versLeBas = true;
    int restants = allersRetours;
    QTimer minuterie;
    minuterie.setInterval(16);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        const double s = app.geo().canvasScale();
        if (versLeBas && s <= 0.1001)
            versLeBas = false;
        else if (!versLeBas && s >= 0.9999) {
            versLeBas = true;
            if (--restants == 0) {
                boucle.quit();
                return;
            }
        }
        // One wheel step of 20 points: about ×0.9 or ×1.1 per frame.
        geste.delta = QPointF(0, versLeBas ? -20 : 20);
        MoniteurDefilement::mettreAJourCamera(app, geste);
        if (!versLeBas && app.geo().canvasScale() > 1)
            app.geo().setCamera(app.geo().canvasOffset(), 1);
        if (versLeBas && app.geo().canvasScale() < 0.1)
            app.geo().setCamera(app.geo().canvasOffset(), 0.1);
        ++pas;
    });
    minuterie.start();
    boucle.exec();
    minuterie.stop();
    QObject::disconnect(avant);
    QObject::disconnect(apres);

    std::lock_guard garde(verrou);
    Mesure m;
    m.images = int(durees.size());
    if (durees.empty())
        return m;
    std::sort(durees.begin(), durees.end());
    m.mediane = durees[durees.size() / 2];
    m.p95 = durees[std::min(durees.size() - 1, size_t(double(durees.size()) * 0.95))];
    m.pire = durees.back();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true, .dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    VueRacine vue(app, {});
    AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                 {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                  {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(&vue)}});
    AppDelegate delegue;
    delegue.applicationDidFinishLaunching();
    QQuickWindow *fenetre = delegue.window();
    fenetre->setGeometry(0, 0, 1440, 900);
    QEventLoop attente;
    QTimer::singleShot(1500, &attente, &QEventLoop::quit);
    attente.exec();

    const char *api = "?";
    switch (fenetre->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        api = "software";
        break;
    case QSGRendererInterface::OpenGL:
        api = "OpenGL";
        break;
    case QSGRendererInterface::Vulkan:
        api = "Vulkan";
        break;
    default:
        break;
    }
    std::printf("backend: %s, platform %s\n", api, qPrintable(QGuiApplication::platformName()));

    const Mesure vide = balayer(fenetre, app, 3);
    QList<NoteItem> notes;
    for (int i = 0; i < 50; ++i)
        notes.append(NoteItem::nouvelle(QStringLiteral("Note de banc n° %1").arg(i + 1)));
    app.setNotes(notes);
    QTimer::singleShot(1500, &attente, &QEventLoop::quit);
    attente.exec();
    const Mesure pleine = balayer(fenetre, app, 3);

    const auto ligne = [](const char *nom, const Mesure &m) {
        std::printf("%-18s frames %4d  median %6.2f ms  p95 %6.2f ms  worst %6.2f ms\n", nom, m.images, m.mediane,
                    m.p95, m.pire);
    };
    ligne("empty canvas", vide);
    ligne("50 note cards", pleine);
    const bool atteint = pleine.mediane <= 16.7 && pleine.p95 <= 33 && pleine.pire <= 50;
    std::printf("goal (median ≤ 16.7 ms, p95 ≤ 33 ms, worst ≤ 50 ms): %s\n", atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
