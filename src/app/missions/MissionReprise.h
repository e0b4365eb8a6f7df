#pragma once

#include "missions/TacheCrew.h"

#include <QString>

#include <optional>

// The words around a suspended task: its work-in-progress commit, and the instruction given to
// the agent that picks it up again without its context.
namespace MissionReprise {

// « wip(verificateur): Revue — suspendue »
QString messageCommit(const TacheCrew &tache);
QString prompt(const QString &mission, const std::optional<QString> &journal = std::nullopt);

} // namespace MissionReprise
