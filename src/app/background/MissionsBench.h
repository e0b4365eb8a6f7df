#pragma once

#include "missions/ExecuteurTache.h"

#include <QStringList>

// Scripted doubles of the crew mission loop's collaborators, so that a mission runner can be
// driven end to end without a model or an agent tool; each records what it was asked to do.
// Nothing in the cockpit makes them at run time.
namespace MissionsBench {

// Finishes every task at once with « fait », noting its title.
class BoucleExecuteur : public ExecuteurTache {
public:
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;
    QStringList jouees;
};

} // namespace MissionsBench

// Behaves exactly like the loop's executor, for the memory's runs.
class MemoireBenchExecuteur final : public MissionsBench::BoucleExecuteur {};
