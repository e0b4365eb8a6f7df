#pragma once

#include "terminals/SessionTerminal.h"

#include <QList>

namespace wxtest {

// A local claude terminal with its id, call sign and side.
inline SessionTerminal session(const QString &id, const QString &nom, bool flipped = false)
{
    SessionTerminal s;
    s.sessionId = id;
    s.cli = AgentCLI::claude();
    s.nom = nom;
    s.flipped = flipped;
    return s;
}

// Three terminals as the store holds them, one per window state: Orion, local, at work;
// Véga, on the host "atelier", waiting for the user; Lyre, whose child has ended.
inline QList<SessionTerminal> terminauxDeTest()
{
    SessionTerminal orion;
    orion.sessionId = QStringLiteral("term.1");
    orion.cli = AgentCLI::claude();
    orion.nom = QStringLiteral("Orion");
    orion.vie = EtatsTerminal::Vivant{};
    orion.afficheTravail = true;
    orion.tmux = QStringLiteral("wx-orion");
    SessionTerminal vega = orion;
    vega.sessionId = QStringLiteral("term.2");
    vega.nom = QStringLiteral("Véga");
    vega.afficheTravail = false;
    vega.attendReponse = true;
    vega.tmux = QStringLiteral("wx-vega");
    HoteSSH atelier;
    atelier.nom = QStringLiteral("atelier");
    atelier.destination = QStringLiteral("moi@atelier");
    vega.hote = atelier;
    SessionTerminal lyre = orion;
    lyre.sessionId = QStringLiteral("term.3");
    lyre.nom = QStringLiteral("Lyre");
    lyre.vie = EtatsTerminal::Termine{0};
    lyre.tmux.reset();
    return {orion, vega, lyre};
}

} // namespace wxtest
