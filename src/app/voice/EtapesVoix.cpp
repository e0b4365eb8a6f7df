// The request road's step for wake-word listening.
#include "orchestrator/RouteDemande.h"

#include "orchestrator/Orchestrator.h"
#include "voice/MainsLibres.h"

namespace EtapesVoix {

// Wake-word listening switched on or off, typed or spoken.
bool mainsLibres(Orchestrator &o, const Demande &d)
{
    return MainsLibres::traiterCommande(o.etat(), d.texte, d.plie);
}

} // namespace EtapesVoix
