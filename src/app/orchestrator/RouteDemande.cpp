#include "orchestrator/RouteDemande.h"

#include <array>

namespace RouteDemande {

namespace {

// Held verdicts first, then what the cockpit waits for, fixed commands, the grammar, the cheap
// recognisers, the small intent model, and routing by a language model last.
const std::array<EtapeDemande, 32> routeDesDemandes{{
    {"feuVertOutil", &EtapesMCP::feuVertOutil},
    {"feuVertPage", &EtapesNavigateur::feuVertPage},
    {"reponseRevue", &EtapesRevue::reponseRevue},
    {"regleApprobation", &EtapesMissions::regleApprobation},
    {"questionExpiree", &EtapesOrchestrateur::questionExpiree},
    {"question", &EtapesOrchestrateur::question},
    {"annulerToast", &EtapesHud::annulerToast},
    {"recitDeLaNuit", &EtapesVeilleuse::recitDeLaNuit},
    {"veille", &EtapesVeilleuse::veille},
    {"mainsLibres", &EtapesVoix::mainsLibres},
    {"planPropose", &EtapesMissions::planPropose},
    {"formulaireDePage", &EtapesNavigateur::formulaireDePage},
    {"consignes", &EtapesGrammaire::consignes},
    {"grammaire", &EtapesGrammaire::grammaire},
    {"cibleCanevas", &EtapesCanevas::cibleCanevas},
    {"focus", &EtapesCanevas::focus},
    {"carteNavigateur", &EtapesNavigateur::carteNavigateur},
    {"lectureEcran", &EtapesPorte::lectureEcran},
    {"nommageZone", &EtapesPorte::nommageZone},
    {"lecturePage", &EtapesNavigateur::lecturePage},
    {"memoire", &EtapesMemoire::memoire},
    {"soute", &EtapesSoute::soute},
    {"actionDePage", &EtapesNavigateur::actionDePage},
    {"lienVideo", &EtapesVideo::lienVideo},
    {"rechercheVideo", &EtapesVideo::rechercheVideo},
    {"clesConnexion", &EtapesReglages::clesConnexion},
    {"rechercheNotion", &EtapesNotion::rechercheNotion},
    {"appelDirect", &EtapesOrchestrateur::appelDirect},
    {"note", &EtapesCanevas::note},
    {"cartesGenerees", &EtapesAtelier::cartesGenerees},
    {"moteurIntentions", &EtapesGrammaire::moteurIntentions},
    {"routage", &EtapesOrchestrateur::routage},
}};

} // namespace

std::span<const EtapeDemande> etapes()
{
    return routeDesDemandes;
}

} // namespace RouteDemande
