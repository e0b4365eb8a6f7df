#include "integrations/Appeau.h"

#include "kit/voice/AnnonceVoix.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"

namespace {

// The companion phone's push arrives with the phone link itself.
void pousserAuTelephone(AppState &, const EvenementAppeau &) {}

} // namespace

namespace Appeau {

void appelerLAppeau(AppState &app, const EvenementAppeau &evenement)
{
    if (app.headless || app.demoSeed)
        return;
    if (evenement.merite) {
        const QString note = AnnonceVoix::evenement(evenement.titre, evenement.corps);
        if (!note.isEmpty())
            app.posteTerminaux().crochets.annoncerAuHarlune(note);
    }
    pousserAuTelephone(app, evenement);
}

} // namespace Appeau
