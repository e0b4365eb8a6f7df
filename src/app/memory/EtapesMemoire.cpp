// The request road's step for a fact to remember.
#include "orchestrator/RouteDemande.h"

#include "intents/Intents.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"

namespace EtapesMemoire {

// Memory: the scribe keeps it.
bool memoire(Orchestrator &o, const Demande &d)
{
    if (!Intents::isMemorySansMarques(d.sansMarques) && !Agents::faitARetenir(d.texte, d.plie))
        return false;
    o.enqueue(AgentKind::Scribe, QStringLiteral("→ Mémoire"), [&o, texte = d.texte]() -> QCoro::Task<void> {
        Agents agents(o.etat());
        co_await agents.runScribe(texte);
    });
    return true;
}

} // namespace EtapesMemoire
