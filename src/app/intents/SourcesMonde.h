#pragma once

#include "kit/hermes/MessageChat.h"
#include "scenes/SceneWorkspace.h"
#include "shell/AgentKind.h"
#include "shell/Crochet.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// What the voice snapshot reads of the stores that other subsystems own. Each store plugs in
// its own hook; a hook left unset gives what the cockpit shows without that store.
struct SourcesMonde {
    // One open chat card of the remote agent.
    struct CarteChat {
        QString id; // its canvas node id
        QString nom; // the call sign it answers to
        bool enVol = false; // a reply is being received
        int initiativesNonLues = 0; // the agent posted and the user has not read it
        QString hote{}; // the host the conversation runs on; empty on this machine
        QString nomDuFil{}; // the thread's name, as the card's header shows it
        QString sessionId{}; // the thread on the host; empty before the first answer
        QList<MessageChat> messages{}; // shared with the card, not copied
        bool operator==(const CarteChat &) const = default;
    };

    // Ids of the hidden windows. Unset: nothing is hidden.
    Crochet<QSet<QString>()> masquees{"SourcesMonde::masquees"};
    // The open chat cards, in their order. Unset: none.
    Crochet<QList<CarteChat>()> cartesChat{"SourcesMonde::cartesChat"};
    // The saved scenes in order, and the id of the active one. Unset: the main scene alone,
    // and active.
    Crochet<QList<SceneWorkspace>()> scenes{"SourcesMonde::scenes"};
    Crochet<QString()> sceneActiveId{"SourcesMonde::sceneActiveId"};
    // The crew roles the aviary lists, in its order. Unset: the panels whose status is not
    // idle, as no crew window can be open.
    Crochet<QList<AgentKind>()> voliereAgents{"SourcesMonde::voliereAgents"};
    // The names of the known SSH hosts, in order. Unset: read from the hosts file and
    // ~/.ssh/config at each call.
    Crochet<QStringList()> hotes{"SourcesMonde::hotes"};
};
