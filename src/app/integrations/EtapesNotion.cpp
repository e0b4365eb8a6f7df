// The request road's step for a look-up in Notion.
#include "orchestrator/RouteDemande.h"

#include "integrations/RechercheNotion.h"
#include "orchestrator/Orchestrator.h"

namespace EtapesNotion {

// A look-up in Notion, answered on a result card.
bool rechercheNotion(Orchestrator &o, const Demande &d)
{
    const auto recherche = Orchestrator::notionSearchQuery(d);
    if (!recherche)
        return false;
    RechercheNotion::notionSearchAndShow(o.etat(), *recherche);
    return true;
}

} // namespace EtapesNotion
