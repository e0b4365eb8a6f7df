#include "mcp/MCPError.h"

QString MCPError::description() const
{
    // Always French: these sentences reach the history and the statuses as they are.
    switch (cas) {
    case Cas::notConnected:
        return QStringLiteral("Serveur MCP « %1 » non connecté.").arg(serveur);
    case Cas::launchFailed:
        return QStringLiteral("Serveur MCP « %1 » : lancement impossible (%2).").arg(serveur, detail);
    case Cas::timedOut:
        return QStringLiteral("Serveur MCP « %1 » : pas de réponse (timeout).").arg(serveur);
    case Cas::rpc:
        return QStringLiteral("Erreur MCP : ") + detail;
    }
    return {};
}
