#pragma once

#include "windows/PlanFenetres.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The window order rules of the canvas and the geometry of the window plans, in canvas points
// (x to the right, y downwards). Pure functions: the callers choose zones, obstacles and ids.
namespace FenetreLayout {

// No tile is made smaller than the floor; neighbours and obstacles keep the gap between them.
inline constexpr double plancherLargeur = 320;
inline constexpr double plancherHauteur = 220;
inline constexpr double ecart = 14;
inline constexpr double margeDessins = 36;
inline constexpr double ratioCible = 1.4; // grid cells, width over height
inline constexpr double prixVide = 0.18;  // the cost of an empty grid cell

// One window's place.
struct Case {
    QString id{};
    QPointF centre{};
    QSizeF taille{};
    bool operator==(const Case &) const = default;
};

struct FormeGrille {
    int rangees = 0;
    int colonnes = 0;
    bool operator==(const FormeGrille &) const = default;
};

// `ids` without the hidden ones, order kept.
QStringList visibles(const QStringList &ids, const QSet<QString> &masquees);
// The featured id first when it is there; otherwise a utility surface never leads while
// another node is there.
QStringList ordonner(const QStringList &ids, const std::optional<QString> &focus);
// A browser or a page reading is among the ids.
bool aUnApercu(const QStringList &ids);

// Drawing frames as obstacles: empty ones dropped, the others grown by the drawings' margin.
QList<QRectF> obstaclesDessins(const QList<QRectF> &cadres);
// The parts of the obstacles inside the zone that are more than a point wide and high.
QList<QRectF> obstaclesUtiles(const QRectF &zone, const QList<QRectF> &obstacles);
// Values clamped into [a, b], without repeats, ascending.
QList<double> lignes(const QList<double> &valeurs, double a, double b);
// Every rectangle of the zone clear of the obstacles (with the gap) between candidate edges,
// overlapping ones included; largest first, then leftmost, then topmost.
QList<QRectF> rectsLibres(const QRectF &zone, const QList<QRectF> &obstacles);
// The grid for n tiles: the shape whose cells come closest to the target ratio, empty cells
// costing their price.
FormeGrille grilleAuto(int n, QSizeF zone, double ratio = ratioCible, double prix = prixVide);
// Some tile of the plan for n windows in this zone would fall below the floor.
bool plancherMord(int n, QSizeF zone, PlanFenetres plan);
// A strip of no width right of the obstacles, for when no free rectangle fits.
QRectF panAccole(const QRectF &zone, const QList<QRectF> &obstacles);

// The four plans. `pleine` is the frame a window alone takes in the scene and preview plans.
QList<Case> rangerGrille(const QStringList &ids, const QRectF &zone, const QRectF &pleine = {});
// The grid's cases of ids[depuis] on: the tiles of the first ones stay where the whole grid puts
// them as long as the number of ids keeps its shape.
QList<Case> rangerGrilleDepuis(const QStringList &ids, const QRectF &zone, qsizetype depuis);
QList<Case> rangerColonnes(const QStringList &ids, const QRectF &zone);
QList<Case> rangerScene(const QStringList &ids, const QRectF &zone, const QRectF &pleine);
QList<Case> rangerApercuAgents(const QStringList &ids, const QRectF &zone, const QRectF &pleine,
                               const std::optional<QString> &vedette);
// The preview plan's large window: the designated one, else the browser, else the page
// reading, else the first.
std::optional<QString> vedetteApercu(const QStringList &ids, const std::optional<QString> &designee);

} // namespace FenetreLayout
