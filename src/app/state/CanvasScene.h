#pragma once

#include "shell/AgentKind.h"

#include <variant>

// What the canvas shows: the whole canvas, or the work of one crew role's agent.
namespace Scenes {
struct Overview {
    bool operator==(const Overview &) const = default;
};
struct AgentWork {
    AgentKind kind = AgentKind::Chef;
    bool operator==(const AgentWork &) const = default;
};
} // namespace Scenes

using CanvasScene = std::variant<Scenes::Overview, Scenes::AgentWork>;
