#pragma once

#include <QString>

#include <optional>

// The five crew roles that requests, missions and agent panels are addressed to, in panel order.
enum class AgentKind { Chef, Codeur, Chercheur, Verificateur, Scribe };

QString toRaw(AgentKind kind);
std::optional<AgentKind> agentKindFromRaw(const QString &raw); // exact raw value only

namespace AgentKinds {
inline constexpr AgentKind tous[] = {AgentKind::Chef, AgentKind::Codeur, AgentKind::Chercheur,
                                     AgentKind::Verificateur, AgentKind::Scribe};
QString title(AgentKind kind); // in the interface language, at each call
} // namespace AgentKinds

// The state of a crew role.
enum class AgentStatus { Idle, Working, Done, Error, Listening };

QString toRaw(AgentStatus status);
std::optional<AgentStatus> agentStatusFromRaw(const QString &raw);

namespace AgentStatuses {
QString label(AgentStatus status); // in the interface language, at each call
} // namespace AgentStatuses
