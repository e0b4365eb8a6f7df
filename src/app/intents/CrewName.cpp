#include "intents/CrewName.h"

QString crewName(AgentKind kind)
{
    switch (kind) {
    case AgentKind::Chef:
        return QStringLiteral("Chef");
    case AgentKind::Codeur:
        return QStringLiteral("Forge");
    case AgentKind::Chercheur:
        return QStringLiteral("Longue-Vue");
    case AgentKind::Verificateur:
        return QStringLiteral("Blitz");
    case AgentKind::Scribe:
        return QStringLiteral("Plume");
    }
    return {};
}
