#pragma once

#include "windows/FenetreLayout.h"
#include "windows/PlanFenetres.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class FenetresStore;

// What the plan selector offers and how each miniature reads.
namespace SelecteurPlan {

// The plan the windows follow now: the automatic choice for the visible count while
// automatic, else the chosen one.
PlanFenetres planEnCours(const FenetresStore &fenetres);
// Columns get too thin past four windows, so they are offered then only when in force.
QList<PlanFenetres> plansOfferts(const FenetresStore &fenetres);

struct Vignette {
    PlanFenetres plan = PlanFenetres::Grille;
    bool actuel = false;
    QString libelle;
    QString legende;   // "actuel", or what the plan does
    QString etiquette; // for accessibility
};
Vignette vignette(PlanFenetres plan, PlanFenetres enCours);

// The tiles of a miniature w × h imitating the plan for n windows (at least one) in a viewport
// of that size, each the rectangle of one case in the miniature's coordinates.
QList<QRectF> dalles(PlanFenetres plan, int n, QSizeF viewport, QSizeF miniature);

} // namespace SelecteurPlan
