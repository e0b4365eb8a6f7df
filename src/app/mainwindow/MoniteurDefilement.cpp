#include "mainwindow/MoniteurDefilement.h"

#include "canvas/Choregraphe.h"
#include "canvas/PalierCanvas.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "terminals/VueEmulateur.h"
#include "terminals/VueTerminal.h"
#include "windows/FenetresStore.h"

#include <QQuickItem>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// QtWebEngine's Quick view; its class is not ours to include.
bool estUnePage(const QQuickItem *item)
{
    return QByteArrayView(item->metaObject()->className()).contains("WebEngineView");
}

} // namespace

namespace MoniteurDefilement {

Camera appliquer(const Camera &c, const Geste &g, double min, double max)
{
    double echelle = c.echelle;
    if (g.nature == Geste::Nature::pincement)
        echelle = c.echelle * (1 + g.grossissement);
    else if (g.commande)
        echelle = c.echelle * (1 + 0.005 * g.delta.y());
    else
        return {c.decalage + g.delta, c.echelle};
    echelle = std::clamp(echelle, min, max);
    if (echelle == c.echelle)
        return c;
    const double r = echelle / c.echelle;
    return {g.pointeur - (g.pointeur - c.decalage) * r, echelle};
}

void mettreAJourCamera(AppState &app, const Geste &g)
{
    if (app.fenetres().stageActif())
        return;
    Choregraphe &choreo = app.choregraphe();
    choreo.gesteCameraJusqua = app.horloge().maintenant().addMSecs(500);
    choreo.cameraPanneeParLHumain = true;
    LayoutStore &geo = app.geo();
    const Camera apres = appliquer({geo.canvasOffset(), geo.canvasScale()}, g, ReglagePalier::echelleMin(),
                                   ReglagePalier::echelleMax);
    geo.setCamera(apres.decalage, apres.echelle, AnimationLayout::aucune());
}

QPointF deltaPoints(const QWheelEvent &e)
{
    if (!e.pixelDelta().isNull())
        return e.pixelDelta();
    return QPointF(e.angleDelta()) / 120.0 * 40.0;
}

bool dansUnePage(QQuickItem *sous)
{
    return pageAutour(sous) != nullptr;
}

QQuickItem *pageAutour(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (estUnePage(item))
            return item;
    return nullptr;
}

bool pourUnElement(QQuickItem *sous, QPointF d)
{
    const bool vertical = std::abs(d.y()) >= std::abs(d.x());
    for (QQuickItem *item = sous; item; item = item->parentItem()) {
        // A page scrolls, and zooms with Ctrl, on its own.
        if (estUnePage(item))
            return true;
        if (qobject_cast<VueTerminal *>(item) || qobject_cast<VueEmulateur *>(item))
            return vertical;
        if (item->inherits("QQuickFlickable") && item->property("interactive").toBool()) {
            const double surplus = vertical ? item->property("contentHeight").toDouble() - item->height()
                                            : item->property("contentWidth").toDouble() - item->width();
            if (surplus > 1)
                return true;
        }
    }
    return false;
}

} // namespace MoniteurDefilement
