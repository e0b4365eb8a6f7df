#pragma once

#include "missions/Mission.h"

#include <QString>

// What the cockpit shows and decides on for a mission, derived from its tasks.
namespace MissionCalcul {

struct Progression {
    qint64 vague = 0;  // current wave, from 1
    qint64 vagues = 1; // at least 1
    qint64 faites = 0; // finished tasks only
    qint64 total = 0;
    double fraction = 0;
    bool operator==(const Progression &) const = default;
};

// A task whose run failed, or whose gesture was refused: put up for review with its reason.
bool enEchec(const TacheCrew &tache);
// Every task settled and at least one done, while criteria of the approved definition of done
// were never confirmed: the mission is not done, the user decides.
bool criteresEnSuspens(const Mission &mission);
// The stored stop states stay; every other state follows from the tasks, a failed task and
// unconfirmed criteria waiting for the user.
EtatMission statut(const Mission &mission);
// The first sentence or line of a title, at most `max` user-visible characters.
QString titreCourt(const QString &titre, int max);
Progression progression(const Mission &mission);
// « Vague 2/3 · 4 tâches sur 7 · 1 attend de vous · 1 en échec », in the interface language.
QString resume(const Mission &mission);

} // namespace MissionCalcul
