// The request road's step for generated cards.
#include "orchestrator/RouteDemande.h"

#include "orchestrator/Orchestrator.h"
#include "workshop/OrdresAtelier.h"

namespace EtapesAtelier {

// Generated cards: a new one, an order to a live one, a share, a retouch.
bool cartesGenerees(Orchestrator &o, const Demande &d)
{
    return OrdresAtelier::traiter(o.etat(), d.texte);
}

} // namespace EtapesAtelier
