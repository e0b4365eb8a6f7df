#pragma once

#include "app/door/PorteCommande.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reads one door request as its bytes arrive. The end of the header is looked for in the
// new bytes only and the header is read once, so a client that trickles a long header
// costs the door a bounded amount of work per chunk, not the whole header again.
class LecteurRequete {
public:
    enum class Etat {
        enCours,  // more bytes are needed
        complete, // the header is read and the body has reached its Content-Length
        illisible // past a bound, a header the door cannot read, or a body whose end it cannot read
    };

    explicit LecteurRequete(const LimitesPorte &limites) : m_limites(limites) {}

    Etat ajouter(QByteArrayView octets);
    // The client stopped sending: what arrived is the request, if its header is whole.
    Etat finDuFlux();

    Etat etat() const { return m_etat; }
    // Set once the blank line has arrived and the header read cleanly.
    const std::optional<PorteCommande::Entete> &entete() const { return m_entete; }
    // Every byte after the blank line, however many.
    QByteArray corps() const;
    // The same bytes, without a copy: valid until the reader changes.
    QByteArrayView vueCorps() const;
    qsizetype taille() const { return m_tampon.size(); }

private:
    void finirEntete(qsizetype fin);

    LimitesPorte m_limites;
    QByteArray m_tampon;
    qsizetype m_finEntete = -1;
    int m_lignes = 0; // line feeds of the header seen so far
    std::optional<PorteCommande::Entete> m_entete;
    Etat m_etat = Etat::enCours;
};
