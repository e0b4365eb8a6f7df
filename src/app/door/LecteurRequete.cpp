#include "app/door/LecteurRequete.h"

#include <string_view>

namespace {

// std::string_view's search finds the first byte with memchr, where QByteArrayView's goes
// byte by byte: the door searches every header it reads.
qsizetype chercher(QByteArrayView dans, std::string_view quoi, qsizetype depuis = 0)
{
    const auto i = std::string_view(dans.data(), size_t(dans.size())).find(quoi, size_t(depuis));
    return i == std::string_view::npos ? -1 : qsizetype(i);
}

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
        const qsizetype trouve = chercher(m_tampon, "\r\n\r\n", debut);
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
    // A body announced past the bound is refused before it is sent.
    if (!m_entete || !m_entete->longueurLisible || m_entete->longueur > m_limites.tailleMax - fin)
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
    return vueCorps().toByteArray();
}

QByteArrayView LecteurRequete::vueCorps() const
{
    return m_finEntete < 0 ? QByteArrayView() : QByteArrayView(m_tampon).sliced(m_finEntete);
}
