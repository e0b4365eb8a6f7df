// The request road's steps for the held approvals and the proposed plan.
#include "orchestrator/RouteDemande.h"

#include "intents/Intents.h"
#include "intents/PlanPropose.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "missions/RegleApprobation.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"

namespace EtapesMissions {

// A spoken rule settles the held approvals, unless it is an answer to the proposed plan.
bool regleApprobation(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    if (app.approbations().attentes().isEmpty())
        return false;
    const auto regle = RegleApprobation::analyserNormal(d.normal);
    if (!regle)
        return false;
    const bool pourLePlan = missionEnAttenteValidation(app)
                            && (estMotValidationPlan(d.phrase) || estMotAnnulationPlan(d.phrase)
                                || Intents::amendementPlan(d.texte));
    if (pourLePlan)
        return false;
    trancherLotApprobations(app, *regle);
    return true;
}

// The plan that waits for the go-ahead takes a yes, a no or an amendment.
bool planPropose(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    const std::optional<Mission> plan = missionEnAttenteValidation(app);
    if (!plan)
        return false;
    if (estMotValidationPlan(d.phrase)) {
        validerPlanPropose(app, plan->id);
        return true;
    }
    if (estMotAnnulationPlan(d.phrase)) {
        rejeterPlanPropose(app, plan->id);
        return true;
    }
    if (const auto amendement = Intents::amendementPlan(d.texte)) {
        amenderPlan(app, plan->id, *amendement);
        return true;
    }
    return false;
}

} // namespace EtapesMissions
