#pragma once

#include "missions/ExecuteurCible.h"
#include "missions/Mission.h"

#include <QDateTime>
#include <QString>

class AppState;

// The one-task crew missions that background work hands to the mission runner.
namespace MissionDeFond {

// A coder task `tache` in a mission of its own, planned as new.
Mission creer(const QString &titre, const QString &demande, const QString &tache, ExecuteurCible executeur,
              const QDateTime &creeeA);
// Adds the mission to the store, lays the canvas out and asks for a save.
void poser(AppState &app, const Mission &mission);

} // namespace MissionDeFond
