#pragma once

#include "windows/PlanFenetres.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// How a scene card of the gallery reads: the miniature of its windows as the canvas would
// arrange them, its folder from the home folder on, and how long ago it was entered.
namespace ApercuScene {

// The ids laid out by the plan in a virtual 1600 × 1000 canvas, then fitted and centred into
// the box inside the margin; one frame per id, in the order of the ids, in the box's
// coordinates. Nothing when there is no id or the margin leaves no room.
QList<QRectF> cadres(const QStringList &ids, PlanFenetres plan, QSizeF dans, double marge);
// "~" for the home folder and "~/…" inside it; anything else unchanged.
QString cheminCourt(const QString &chemin, const QString &home);
// "à l'instant", "il y a n min", "il y a n h", "il y a n j"; empty without an instant.
// Both instants in seconds since 1970 UTC.
QString depuis(std::optional<double> instant, double maintenant);

} // namespace ApercuScene
