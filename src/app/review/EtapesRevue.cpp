// The request road's step for the review offer.
#include "orchestrator/RouteDemande.h"

#include "intents/PlanPropose.h"
#include "orchestrator/Orchestrator.h"

namespace EtapesRevue {

// The yes or the no to the review offer just spoken.
bool reponseRevue(Orchestrator &o, const Demande &d)
{
    return consommerReponseRevuePliee(o.etat(), d.phrase);
}

} // namespace EtapesRevue
