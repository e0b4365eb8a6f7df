#pragma once

#include "shell/AgentKind.h"

#include <QString>

#include <optional>

// The orchestrator's decision for one request.
struct RouteDecision
{
    AgentKind agent = AgentKind::Chef;
    QString intent{};
    std::optional<QString> target{};   // service acted on, lower-cased: notion, linear, github, web…
    std::optional<QString> title{};    // of an issue or page to create
    std::optional<QString> assignee{}; // as spoken
    std::optional<QString> comment{};  // dictated comment for an issue
    std::optional<QString> state{};    // dictated state word for an issue
    std::optional<QString> url{};      // dictated web address
    std::optional<QString> tool{};     // "server.tool" of an MCP tool
    std::optional<QString> toolArgsJSON{};
    std::optional<QString> followup{}; // the rest of a chained request, word for word
    bool answersPending = false;       // answers a waiting question: not routed
    bool operator==(const RouteDecision &) const = default;
};
