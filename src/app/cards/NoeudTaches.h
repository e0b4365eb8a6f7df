#pragma once

#include <QString>

// The task card of the agents spawned through the control door.
namespace NoeudTaches {

// "aucune tâche", "1 tâche", "n tâches", in the interface language.
QString compte(qint64 n);

} // namespace NoeudTaches
