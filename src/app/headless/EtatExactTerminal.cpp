#include "headless/EtatExactTerminal.h"

#include "headless/StatutsExacts.h"
#include "state/AppState.h"

FenetreEtat etatExactTerminal(AppState &etat, const QString &session, const EtatTerminal &vie,
                              FenetreEtat repli)
{
    // Read even for an ended terminal, so that the shared cache stays fresh.
    const auto statut =
        etat.statutsExacts().statut([&etat] { return etat.dossierEtat(); }, session, etat.horloge().maintenant());
    if (CycleTerminal::estFini(vie))
        return FenetreEtat::idle;
    if (!statut)
        return repli;
    switch (*statut) {
    case StatutExact::travaille:
        return FenetreEtat::travaille;
    case StatutExact::besoinDeVous:
        // Refused with Escape, a question ends without a hook: the screen tells then.
        return etat.statutsExacts().besoinPerime(session) ? repli : FenetreEtat::besoinDeVous;
    case StatutExact::demarre:
    case StatutExact::fini:
        return FenetreEtat::idle;
    }
    return repli;
}
