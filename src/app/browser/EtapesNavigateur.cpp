// The request road's steps for the open page and the browser card.
#include "orchestrator/RouteDemande.h"

#include "browser/ActionsPage.h"
#include "intents/Intents.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/WebPilot.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/AppState.h"

namespace EtapesNavigateur {

// A held page action takes a yes or a no, as a held tool call does.
bool feuVertPage(Orchestrator &o, const Demande &d)
{
    ActionsPage &page = ActionsPage::de(o.etat());
    if (!page.pendingPageAction())
        return false;
    const auto verdict = Orchestrator::greenLightVerdict(d);
    if (!verdict)
        return false;
    if (*verdict)
        page.confirmPageAction();
    else
        page.cancelPageAction();
    return true;
}

// « valide le formulaire » names the open page's form: the command grammar would read its
// « valide » as the approvals' batch rule and swallow it.
bool formulaireDePage(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    const auto action = WebPilot::pageActionPlie(d.plie);
    if (action && action->cas == WebPilot::PageActionSpec::Cas::submit && app.tuiles().browserVisible()
        && !ActionsPage::de(app).pendingPageAction() && !Intents::isWebSansMarques(d.sansMarques)) {
        ActionsPage::de(app).requestPageAction(*action);
        return true;
    }
    return false;
}

// The browser card itself, as the palette's entry opens it: no brain is needed for that.
bool carteNavigateur(Orchestrator &o, const Demande &d)
{
    if (!Orchestrator::isBrowserIntent(d))
        return false;
    TuilesUtilitaires::setBrowser(o.etat(), true);
    return true;
}

// A question about the open page.
bool lecturePage(Orchestrator &o, const Demande &d)
{
    if (!Intents::isPageReadSansMarques(d.sansMarques))
        return false;
    ActionsPage::de(o.etat()).readCurrentPage(d.texte);
    return true;
}

// An order for the open page, held for the green light.
bool actionDePage(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    if (!app.tuiles().browserVisible() || ActionsPage::de(app).pendingPageAction() || Intents::isWebSansMarques(d.sansMarques))
        return false;
    const auto action = WebPilot::pageActionPlie(d.plie);
    if (!action)
        return false;
    ActionsPage::de(app).requestPageAction(*action);
    return true;
}

} // namespace EtapesNavigateur
