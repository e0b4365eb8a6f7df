// The request road's step for the voice keys.
#include "orchestrator/RouteDemande.h"

#include "orchestrator/Orchestrator.h"
#include "settings/ReglagesWindow.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace EtapesReglages {

// The voice keys live in the settings window.
bool clesConnexion(Orchestrator &o, const Demande &d)
{
    const auto montrer = Orchestrator::connectionsIntent(d);
    if (!montrer)
        return false;
    AppState &app = o.etat();
    if (*montrer) {
        ReglagesWindow::partage().present(SectionReglages::voix);
        app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Réglages — voix (clés)")));
    } else {
        app.showToast(L(QStringLiteral("Les clés vivent dans Réglages ▸ Voix (⌘,).")).replace(u'⌘', QStringLiteral("Ctrl+")));
    }
    return true;
}

} // namespace EtapesReglages
