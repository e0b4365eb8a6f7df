// The request road's step for the undo toast.
#include "orchestrator/RouteDemande.h"

#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"
#include "state/HudStore.h"

namespace EtapesHud {

// « annule » while an undo toast is shown undoes what it tells.
bool annulerToast(Orchestrator &o, const Demande &d)
{
    static const QStringList annuler{"annule", "annuler", "annule ca", "reviens"};
    AppState &app = o.etat();
    if (!app.hud().toastUndoLabel() || !annuler.contains(d.normal))
        return false;
    app.performToastUndo();
    return true;
}

} // namespace EtapesHud
