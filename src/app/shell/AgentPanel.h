#pragma once

#include "shell/AgentKind.h"
#include "shell/LogLine.h"

#include <QList>

#include <optional>

// The panel of one crew role: its state and its log, oldest line first.
struct AgentPanel
{
    AgentKind kind = AgentKind::Chef;
    AgentStatus status = AgentStatus::Idle;
    QList<LogLine> logs{};
    bool operator==(const AgentPanel &) const = default;

    // What a panel in error tells the user: the last failure line (else the last line), then
    // what to do. No value unless in error.
    std::optional<QString> errorRemedy() const;
};
