#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QList>

#include <optional>

class AppState;

// Camera moves of the canvas: fit every window into the visible zone, centre on a node,
// slide just enough to bring a window into the safe frame, reset, bring a node before the
// user's eyes; and the order of a new card at the head or the tail of the cards.
namespace CadrageCanvas {

struct Carte {
    QPointF centre;
    QSizeF taille;
};
struct Cadre {
    double echelle = 1;
    QPointF decalage;
    bool operator==(const Cadre &) const = default;
};

// The camera that shows every card inside `zone` with `marge` around; content is never
// magnified, and below the smallest scale it overflows the zone, centred. None without cards.
std::optional<Cadre> toutVoir(const QList<Carte> &cartes, const QRectF &zone, double marge, bool paliers);

// The shift (x, y) that brings `ecran` inside `cadre` on each axis: centred when larger,
// else by its start or end edge, else 0.
QPointF decalageDansLeCadre(const QRectF &ecran, const QRectF &cadre);

// The screen rectangle in which the canvas content really shows: below the top band, above
// the console, left of the aviary and of the tutorial panel.
QRectF zoneVisible(const AppState &app);
// Frames every node with a position but the reduced windows; says so when there is none.
void toutVoir(AppState &app);
void centrerCamera(AppState &app, const QString &id);
void amenerLaTuileDansLeCadre(AppState &app, const QString &id);
void recadrerCanvas(AppState &app);
// Centres a card just brought up for the user unless it already sits whole inside the
// viewport less a 24-point margin; the scale stays.
void revealCardIfNeeded(AppState &app, const QString &id);
// Focuses the node and moves the camera to it: a card is centred, a window slid into view.
void amenerAuRegard(AppState &app, const QString &id);
// Gives a node an order value before (atHead) or after every card that has one.
void place(AppState &app, const QString &id, bool atHead);

} // namespace CadrageCanvas
