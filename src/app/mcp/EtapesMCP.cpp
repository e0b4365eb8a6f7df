// The request road's step for the held tool call.
#include "orchestrator/RouteDemande.h"

#include "mcp/CockpitMCP.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"

namespace EtapesMCP {

// A held tool call takes a yes or a no; anything else leaves it held.
bool feuVertOutil(Orchestrator &o, const Demande &d)
{
    CockpitMCP &mcp = o.etat().mcpCockpit();
    if (!mcp.pendingTool())
        return false;
    const auto verdict = Orchestrator::greenLightVerdict(d);
    if (!verdict)
        return false;
    if (*verdict)
        mcp.confirmPendingTool();
    else
        mcp.cancelPendingTool();
    return true;
}

} // namespace EtapesMCP
