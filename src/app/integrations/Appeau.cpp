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
    // An agent's own state (asking, finished) is said by the task announcements, which wait
    // for the voice to be free and group news; saying it here too would say it twice.
    if (evenement.merite && !evenement.etat) {
        const QString note = AnnonceVoix::evenement(evenement.titre, evenement.corps);
        if (!note.isEmpty())
            app.posteTerminaux().crochets.annoncerAuHarlune(note);
    }
    pousserAuTelephone(app, evenement);
}

} // namespace Appeau
