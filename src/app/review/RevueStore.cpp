#include "review/RevueStore.h"

RevueStore::RevueStore(QObject *parent) : QObject(parent) {}

void RevueStore::setActif(bool actif)
{
    if (m_actif == actif)
        return;
    m_actif = actif;
    emit actifChanged();
}

void RevueStore::commencerReleve(const QString &chemin)
{
    m_enCours = true;
    m_cheminDiff = chemin;
    emit diffChanged();
    setHunk(0);
}

void RevueStore::publierDiff(std::optional<FichierDiff> diff, const QString &chemin, bool enCours,
                             ReleveDiff::SansDiff sansDiff)
{
    m_diff = std::move(diff);
    m_sansDiff = sansDiff;
    m_cheminDiff = chemin;
    m_enCours = enCours;
    emit diffChanged();
}

void RevueStore::setHunk(int hunk)
{
    if (m_hunk == hunk)
        return;
    m_hunk = hunk;
    emit hunkChanged();
}

void RevueStore::setPanier(const QString &agent, const PanierRevue &panier)
{
    m_paniers.insert(agent, panier);
    emit paniersChanged();
}

void RevueStore::setPanierOuvert(bool ouvert)
{
    if (m_panierOuvert == ouvert)
        return;
    m_panierOuvert = ouvert;
    emit panierOuvertChanged();
}

void RevueStore::setBrouillon(const QString &texte)
{
    if (m_brouillon == texte)
        return;
    m_brouillon = texte;
    emit saisieChanged();
}

void RevueStore::ouvrirSaisie(const AncreRevue &ancre, const QString &brouillon, const std::optional<QString> &edition)
{
    m_ancre = ancre;
    m_brouillon = brouillon;
    m_edition = edition;
    emit saisieChanged();
}

void RevueStore::annulerSaisie()
{
    if (!m_ancre && m_brouillon.isEmpty() && !m_edition)
        return;
    m_ancre.reset();
    m_brouillon.clear();
    m_edition.reset();
    emit saisieChanged();
}
