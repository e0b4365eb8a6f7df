#pragma once

#include <QPointF>

class AppState;
class QQuickItem;
class QWheelEvent;

// The root view's scroll monitor: the wheel and the pinch pan and zoom the canvas, unless the
// item under the pointer scrolls itself (a web page, a terminal's vertical scroll, a list that
// overflows).
namespace MoniteurDefilement {

struct Geste {
    enum class Nature { defilement, pincement };
    Nature nature = Nature::defilement;
    QPointF delta;            // points, for a scroll
    double grossissement = 0; // for a pinch
    bool commande = false;    // ⌘ held: a scroll zooms
    QPointF pointeur;         // in the window's content, from its top-left corner
};

struct Camera {
    QPointF decalage;
    double echelle = 1;
    bool operator==(const Camera &) const = default;
};

// The camera after the gesture; a change of scale keeps the canvas point under the pointer
// where it is, and the scale stays within [min, max].
Camera appliquer(const Camera &camera, const Geste &geste, double min, double max);

// The gesture on the state's camera, marked as moved by hand; nothing moves while a window
// is on the stage.
void mettreAJourCamera(AppState &app, const Geste &geste);

// The wheel's movement in points: its pixel delta when the device gives one, else its angle
// turned into points (one notch, 15°, is 40 points).
QPointF deltaPoints(const QWheelEvent &e);

// Whether `sous` lies in a web page, which takes its own pinch and wheel.
bool dansUnePage(QQuickItem *sous);
// The web page `item` stands in (QtWebEngine's view, or `item` itself), null when none.
QQuickItem *pageAutour(QQuickItem *item);

// Whether the scroll belongs to an item between `sous` and the root rather than to the
// canvas: a web page takes every scroll, a terminal a mostly vertical one, a scrolling list
// the direction in which its content overflows.
bool pourUnElement(QQuickItem *sous, QPointF delta);

} // namespace MoniteurDefilement
