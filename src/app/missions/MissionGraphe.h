#pragma once

#include "missions/TacheCrew.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The dependency graph of a mission's tasks, recomputed from the list at each call. A
// dependency on an id the list lacks is no edge. When two tasks share an id, the first one in
// plan order is the task of that id, as every lookup by id finds it; the later ones are left
// out of the graph: never in a wave, never ready, never blocked, never cut.
namespace MissionGraphe {

struct Coupure {
    QList<TacheCrew> taches;
    QList<QPair<QString, QString>> retirees; // (task id, removed dependency id), in order
    bool operator==(const Coupure &) const = default;
};

inline constexpr int coupuresMax = 64;
inline constexpr int vaguesMax = 256;
inline constexpr int passesBlocageMax = 64;

// One cycle as ids, first and last the same; nothing when the graph has none.
std::optional<QStringList> cycle(const QList<TacheCrew> &taches);
// Removes the closing dependency of each cycle found, at most 64 times.
Coupure casserLesCycles(QList<TacheCrew> taches);
// Layers that can run side by side, at most 256; none at all when there is a cycle.
QList<QStringList> vagues(const QList<TacheCrew> &taches);
// Waiting tasks whose known dependencies are all finished, in plan order.
QList<TacheCrew> pretes(const QList<TacheCrew> &taches);
// Ids of the tasks that depend, directly or not, on a cancelled task (never the cancelled ones).
QStringList bloquees(const QList<TacheCrew> &taches);

} // namespace MissionGraphe
