#include "mcp/MCPTool.h"

QString toRaw(MCPServerStatus::Etat etat)
{
    switch (etat) {
    case MCPServerStatus::Etat::connecting:
        return QStringLiteral("connecting");
    case MCPServerStatus::Etat::connected:
        return QStringLiteral("connected");
    case MCPServerStatus::Etat::failed:
        return QStringLiteral("failed");
    case MCPServerStatus::Etat::missingKey:
        return QStringLiteral("missingKey");
    }
    return {};
}
