#pragma once

#include "orchestrator/Demande.h"

#include <span>

// The steps of the request road, each beside the subsystem it serves, and their order.
namespace RouteDemande {

// Every request walks these in order until one takes it.
std::span<const EtapeDemande> etapes();

} // namespace RouteDemande

// mcp/EtapesMCP.cpp: a held tool call takes a yes or a no.
namespace EtapesMCP {
bool feuVertOutil(Orchestrator &o, const Demande &d);
}

// browser/EtapesNavigateur.cpp: the open page and the browser card.
namespace EtapesNavigateur {
bool feuVertPage(Orchestrator &o, const Demande &d);
bool formulaireDePage(Orchestrator &o, const Demande &d);
bool carteNavigateur(Orchestrator &o, const Demande &d);
bool lecturePage(Orchestrator &o, const Demande &d);
bool actionDePage(Orchestrator &o, const Demande &d);
} // namespace EtapesNavigateur

// review/EtapesRevue.cpp: the answer to the review offer.
namespace EtapesRevue {
bool reponseRevue(Orchestrator &o, const Demande &d);
}

// missions/EtapesMissions.cpp: the held approvals and the plan that waits for the go-ahead.
namespace EtapesMissions {
bool regleApprobation(Orchestrator &o, const Demande &d);
bool planPropose(Orchestrator &o, const Demande &d);
} // namespace EtapesMissions

// orchestrator/EtapesOrchestrateur.cpp: the question, a crew role called by name, the routing.
namespace EtapesOrchestrateur {
bool questionExpiree(Orchestrator &o, const Demande &d);
QCoro::Task<bool> question(Orchestrator &o, const Demande &d);
bool appelDirect(Orchestrator &o, const Demande &d);
QCoro::Task<bool> routage(Orchestrator &o, const Demande &d);
} // namespace EtapesOrchestrateur

// state/EtapesHud.cpp: the undo toast.
namespace EtapesHud {
bool annulerToast(Orchestrator &o, const Demande &d);
}

// background/EtapesVeilleuse.cpp: the night.
namespace EtapesVeilleuse {
bool recitDeLaNuit(Orchestrator &o, const Demande &d);
bool veille(Orchestrator &o, const Demande &d);
} // namespace EtapesVeilleuse

// voice/EtapesVoix.cpp: wake-word listening.
namespace EtapesVoix {
bool mainsLibres(Orchestrator &o, const Demande &d);
}

// intents/EtapesGrammaire.cpp: compound orders, the command grammar, the small intent model.
namespace EtapesGrammaire {
QCoro::Task<bool> consignes(Orchestrator &o, const Demande &d);
bool grammaire(Orchestrator &o, const Demande &d);
QCoro::Task<bool> moteurIntentions(Orchestrator &o, const Demande &d);
} // namespace EtapesGrammaire

// scenes/EtapesCanevas.cpp: the canvas's places, the focus music tile, post-its.
namespace EtapesCanevas {
bool cibleCanevas(Orchestrator &o, const Demande &d);
bool focus(Orchestrator &o, const Demande &d);
bool note(Orchestrator &o, const Demande &d);
} // namespace EtapesCanevas

// door/EtapesPorte.cpp: what the door's verbs do, asked in words.
namespace EtapesPorte {
bool lectureEcran(Orchestrator &o, const Demande &d);
bool nommageZone(Orchestrator &o, const Demande &d);
} // namespace EtapesPorte

// memory/EtapesMemoire.cpp: a fact to remember.
namespace EtapesMemoire {
bool memoire(Orchestrator &o, const Demande &d);
}

// hold/EtapesSoute.cpp: the cargo hold.
namespace EtapesSoute {
bool soute(Orchestrator &o, const Demande &d);
}

// focus/EtapesVideo.cpp: a video played or looked up.
namespace EtapesVideo {
bool lienVideo(Orchestrator &o, const Demande &d);
bool rechercheVideo(Orchestrator &o, const Demande &d);
} // namespace EtapesVideo

// settings/EtapesReglages.cpp: the voice keys.
namespace EtapesReglages {
bool clesConnexion(Orchestrator &o, const Demande &d);
}

// integrations/EtapesNotion.cpp: a look-up in Notion.
namespace EtapesNotion {
bool rechercheNotion(Orchestrator &o, const Demande &d);
}

// workshop/EtapesAtelier.cpp: generated cards.
namespace EtapesAtelier {
bool cartesGenerees(Orchestrator &o, const Demande &d);
}
