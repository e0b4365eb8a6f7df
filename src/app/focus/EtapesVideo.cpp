// The request road's steps for a video played or looked up.
#include "orchestrator/RouteDemande.h"

#include "focus/FocusCard.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/CommandesFocus.h"

namespace EtapesVideo {

// A video link to play.
bool lienVideo(Orchestrator &o, const Demande &d)
{
    if (!d.lower.contains(u"youtu"))
        return false;
    const auto cible = FocusCard::cible(d.texte);
    if (!cible)
        return false;
    CommandesFocus::playYouTube(o.etat(), *cible);
    return true;
}

// Words to look a video up with.
bool rechercheVideo(Orchestrator &o, const Demande &d)
{
    const auto requete = Orchestrator::youtubeSearchQuery(d);
    if (!requete)
        return false;
    CommandesFocus::searchYouTube(o.etat(), *requete);
    return true;
}

} // namespace EtapesVideo
