#pragma once

// The canvas zoomed from 1 to 0.1 and back through the scroll monitor's camera update, one
// wheel step a frame, as the canvas benches sweep it; frame times measured meanwhile.
#include "ChronoImages.h"

#include "mainwindow/MoniteurDefilement.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"

#include <functional>

namespace banc {

// `allersRetours` round trips from the camera as it stands; while `enPause` answers true the
// camera stays where it is.
inline Mesure balayerZoom(QQuickWindow *fenetre, AppState &app, int allersRetours,
                          const std::function<bool()> &enPause = {})
{
    MoniteurDefilement::Geste geste;
    geste.commande = true;
    geste.pointeur = QPointF(fenetre->width() / 2.0, fenetre->height() / 2.0);
    QEventLoop boucle;
    bool versLeBas = true;
    int restants = allersRetours;
    QTimer minuterie;
    minuterie.setInterval(16);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        if (enPause && enPause())
            return;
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
    });
    ChronoImages chrono(fenetre);
    minuterie.start();
    boucle.exec();
    minuterie.stop();
    return chrono.arreter();
}

} // namespace banc
