#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/agents/GrilleTerminal.h"
#include "kit/ssh/HoteSSH.h"
#include "transcripts/ApprobationTUI.h"
#include "hosts/EtatBecquee.h"
#include "terminals/EtatEcran.h"
#include "terminals/EtatTerminal.h"
#include "windows/SourceResume.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One agent terminal on the canvas: which tool runs where, under which call sign, how its
// card is turned, and what the screen reading has learnt of it.
struct SessionTerminal {
    QString sessionId;
    AgentCLI cli;
    QString nom;
    QString cwd;
    double rang = 0;
    bool flipped = false;
    bool chat = false;
    std::optional<ApprobationTUI::Demande> demande;
    QString titre;
    QString resume;
    SourceResume sourceResume = SourceResume::deterministe;
    EtatTerminal vie = EtatsTerminal::Demarrage{};
    quint64 empreinte = 0;
    std::optional<QDateTime> derniereActivite;
    std::optional<GrilleTerminal> grille;
    std::optional<QDateTime> repeinteJusqua;
    int changements = 0;
    bool attendReponse = false;
    bool afficheTravail = false;
    EtatEcran etatEcran = EtatEcran::inconnu;
    std::optional<QDateTime> preteA;
    bool rebranchee = false;
    std::optional<QDateTime> dernierPromptA;
    QString ancrePrompt;
    std::optional<QDateTime> travailleDepuis;
    std::optional<HoteSSH> hote; // none for this machine
    std::optional<QString> tmux;
    std::optional<EtatBecquee> becquee;
    QStringList fichiers;

    bool operator==(const SessionTerminal &) const = default;

    // The title of the card's header.
    QString enTete() const;
};
