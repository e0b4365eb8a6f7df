#include "terminals/ServicesTerminauxEtat.h"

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
