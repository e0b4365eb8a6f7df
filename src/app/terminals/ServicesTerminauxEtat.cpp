#include "terminals/ServicesTerminauxEtat.h"

#include "headless/EtatExactTerminal.h"
#include "state/AppState.h"

void ServicesTerminauxEtat::ajouterHistorique(const QString &glyphe, const QString &texte)
{
    m_etat.addHistory(glyphe, texte);
}

void ServicesTerminauxEtat::afficherToast(const QString &texte)
{
    m_etat.showToast(texte);
}

void ServicesTerminauxEtat::jouerSon(Son son)
{
    m_sons.jouer(SonsSysteme::pour(son));
}

FenetreEtat ServicesTerminauxEtat::etatExactTerminal(const QString &sessionId, const EtatTerminal &vie,
                                                     FenetreEtat repli)
{
    return ::etatExactTerminal(m_etat, sessionId, vie, repli);
}
