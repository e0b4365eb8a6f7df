#pragma once

#include "kit/guide/FicheGuide.h"

// Small builders for the hand-written sheets: their texts are UTF-8 literals.
namespace FichesEcrites {

inline QString t(const char *texte) { return QString::fromUtf8(texte); }

inline EtapeGuide etape(const char *titre, const char *detail) { return EtapeGuide(t(titre), t(detail)); }

inline PhraseGuide phrase(const char *texte, const char *variante = nullptr)
{
    return PhraseGuide(t(texte), variante ? std::optional(t(variante)) : std::nullopt);
}

inline ActionGuide remplir(const char *commande) { return ActionsGuide::RemplirCommande{t(commande)}; }
inline ActionGuide lancer(const char *commande) { return ActionsGuide::LancerCommande{t(commande)}; }
inline ActionGuide reglages(const char *section) { return ActionsGuide::OuvrirReglages{t(section)}; }

} // namespace FichesEcrites
