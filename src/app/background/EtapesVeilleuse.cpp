// The request road's steps for the night.
#include "orchestrator/RouteDemande.h"

#include "background/VeilleWatch.h"
#include "background/Veilleuse.h"
#include "background/VeilleuseLogique.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"

namespace EtapesVeilleuse {

// The night's report told again.
bool recitDeLaNuit(Orchestrator &o, const Demande &d)
{
    if (!VeilleuseCommande::isNightReportQueryPlie(d.plie))
        return false;
    Veilleuse::raconteLaNuit(o.etat());
    return true;
}

// An order to sleep or to stay awake.
bool veille(Orchestrator &o, const Demande &d)
{
    const auto ordre = VeilleuseCommande::detectPlie(d.plie);
    if (!ordre)
        return false;
    if (*ordre == VeilleuseCommand::veille)
        o.etat().veilleWatch().commandeVeille();
    else
        o.etat().veilleWatch().activerMaintienEveille();
    return true;
}

} // namespace EtapesVeilleuse
