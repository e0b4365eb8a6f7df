// The request road's steps that do what the door's verbs do, asked in words.
#include "orchestrator/RouteDemande.h"

#include "door/PorteApplication.h"
#include "intents/PiloteVoixHarlune.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"

namespace EtapesPorte {

// An agent's screen read out, as the door's `lire` does: no brain is needed for that either.
bool lectureEcran(Orchestrator &o, const Demande &d)
{
    if (!o.porte || !o.voix)
        return false;
    AppState &app = o.etat();
    const auto nom = Orchestrator::lectureEcranIntent(d, app.terminaux().noms());
    if (!nom)
        return false;
    const IntentionHarlune lire{IntentionHarlune::Lire{*nom, false}};
    if (const auto reponse = PiloteVoixHarlune(app, *o.porte, *o.voix, true).executer(lire)) {
        app.addHistory(QStringLiteral("•"), *reponse);
        app.say(*reponse);
    }
    return true;
}

// A label for the window in focus, as the door's `nommer_zone` puts it.
bool nommageZone(Orchestrator &o, const Demande &d)
{
    if (!o.porte)
        return false;
    const auto nom = Orchestrator::nommageZoneIntent(d.texte);
    if (!nom)
        return false;
    const ReponsePorte r = o.porte->nommerZonePorte(*nom, QString());
    const QString phrase = r.ok ? r.spoken_text.value_or(QString()) : r.error.value_or(QString());
    if (!r.ok)
        o.etat().addHistory(QStringLiteral("✕"), phrase);
    o.etat().say(phrase);
    return true;
}

} // namespace EtapesPorte
