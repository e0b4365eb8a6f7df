#pragma once

#include "missions/Mission.h"

#include <QString>

#include <optional>

class AppState;

// The crew's missions, tasks and approvals by voice: the names said loosely, the status lines,
// and the mission the voice talks about.
namespace MissionsVoix {
// The plan awaiting the go-ahead, else the most recent mission not finished, else the most recent.
std::optional<Mission> missionARegarder(const AppState &app);
void annulerTacheNommee(AppState &app, const QString &nom);
void refuserAvecRaison(AppState &app, const QString &motif, const QString &raison);
QString ligneEtatCrew(const AppState &app);
QString ligneBlocages(const AppState &app);
} // namespace MissionsVoix
