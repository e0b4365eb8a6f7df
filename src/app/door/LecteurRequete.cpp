#include "app/door/LecteurRequete.h"

namespace {

constexpr QByteArrayView finDeLigne("\r\n\r\n");

} // namespace

LecteurRequete::Etat LecteurRequete::ajouter(QByteArrayView octets)
{
    if (m_etat != Etat::enCours || octets.isEmpty())
        return m_etat;
    if (m_tampon.size() + octets.size() > m_limites.tailleMax)
        return m_etat = Etat::illisible;
    const qsizetype avant = m_tampon.size();
    m_tampon.append(octets);
    if (m_finEntete < 0) {
        // The four bytes may straddle the previous chunk and this one.
        const qsizetype debut = std::max<qsizetype>(0, avant - 3);
        const qsizetype trouve = QByteArrayView(m_tampon).indexOf(finDeLigne, debut);
        const qsizetype bout = trouve < 0 ? m_tampon.size() : trouve + 4;
        m_lignes += int(QByteArrayView(m_tampon).sliced(avant, std::max<qsizetype>(0, bout - avant)).count('\n'));
        // A header of N lines has N line feeds plus the blank line's own.
        if (bout > m_limites.enteteMax || m_lignes > m_limites.lignesMax + 1)
            return m_etat = Etat::illisible;
        if (trouve < 0)
            return m_etat;
        finirEntete(bout);
        if (m_etat != Etat::enCours)
            return m_etat;
    }
    if (m_tampon.size() - m_finEntete >= m_entete->longueur)
        m_etat = Etat::complete;
    return m_etat;
}

void LecteurRequete::finirEntete(qsizetype fin)
{
    m_finEntete = fin;
    m_entete = PorteCommande::analyserEntete(QByteArrayView(m_tampon).first(fin));
    if (!m_entete)
        m_etat = Etat::illisible;
}

LecteurRequete::Etat LecteurRequete::finDuFlux()
{
    if (m_etat == Etat::enCours)
        m_etat = m_entete ? Etat::complete : Etat::illisible;
    return m_etat;
}

QByteArray LecteurRequete::corps() const
{
    return m_finEntete < 0 ? QByteArray() : m_tampon.sliced(m_finEntete);
}
