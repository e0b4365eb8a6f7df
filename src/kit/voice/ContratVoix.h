#pragma once

#include "kit/voice/OutilVoix.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

struct MondeVoix;
struct PlateauMac;
struct TonVoix;
namespace ComptesRendusVoix {
struct EtatAgent;
}

// What a realtime voice session is given: its instruction and the tools it may call.
struct ContratVoix {
    QString instructions;
    QList<OutilVoix> outils;

    bool operator==(const ContratVoix &) const = default;

    // One JSON object per tool, in order: what the session configuration puts under "tools".
    QJsonArray outilsJSON() const;

    // --- The cockpit's second-generation contract.

    // The ten tools, in order.
    static const QList<OutilVoix> &outilsHarluneV2();
    // The voice stays silent unless clearly instructed: the microphone hears everything.
    static QString regleMicroOuvert();
    // Holding the key is addressing the voice: every turn is an instruction.
    static QString reglePressionTouche();

    static QString instructionsHarluneV2(const MondeVoix &monde, const TonVoix &ton, bool micOuvert);
    static ContratVoix harluneV2(const MondeVoix &monde, const TonVoix &ton, bool micOuvert);
    // The instructions for an empty board: the head of every conversation instruction.
    static QString prefixeStableHarlune(const TonVoix &ton, bool micOuvert);
    // ... with the sober tone and the push-to-talk rule.
    static QString prefixeStableHarlune();
    // The stable prefix, then the board at the end.
    static QString instructionsConversation(const MondeVoix &monde, const TonVoix &ton, bool micOuvert);
    static ContratVoix harluneConversation(const MondeVoix &monde, const TonVoix &ton, bool micOuvert);

    // --- The contract of a push-to-talk turn.
    // "handle_command" and "confirm".
    static const QList<OutilVoix> &outilsHarlune();
    // The second-generation contract when `v2`, else a faithful relay with the two tools.
    static ContratVoix harluneDuJour(bool v2, const MondeVoix &monde, const TonVoix &ton);

    // --- The companion phone's conversation (built in kit/companions).
    // The ten phone tools, in order.
    static const QList<OutilVoix> &outilsRavinel();
    // The door's four verbs that act on the Mac's screen, marked as such.
    static const QList<OutilVoix> &outilsPlateauMac();
    // The phone's sessions as one sentence; empty when no session has a name.
    static QString recitRavinel(const QList<ComptesRendusVoix::EtatAgent> &sessions);
    static QString instructionsRavinel(const QList<ComptesRendusVoix::EtatAgent> &sessions,
                                       const std::optional<PlateauMac> &porte);
    // The Mac's tools join the phone's only while its door is in reach.
    static ContratVoix ravinel(const QList<ComptesRendusVoix::EtatAgent> &sessions,
                               const std::optional<PlateauMac> &porte);
};
