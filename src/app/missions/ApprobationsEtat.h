#pragma once

#include "kit/hermes/DecisionApprobation.h"
#include "missions/ActionEnAttente.h"
#include "missions/FileApprobations.h"
#include "missions/Approbations.h"
#include "missions/RegleApprobation.h"

#include <QCoroTask>

#include <functional>

class AppState;
struct PendingToolCall;

// How an action that needs the user is asked: at once on its own card, or held in the queue.
enum class ModeApprobation { immediat, differe };
ModeApprobation modeApprobation(const AppState &app);

// Holding an action for the user's word, and carrying the word out.

// Queues the action with the code to run on the decision; a blocking action puts its task
// in need of a human.
void differerApprobation(AppState &app, const ActionEnAttente &action, FileApprobations::Suite suite);

// Decides one held action; nothing at all when none has that id.
void trancherApprobation(AppState &app, const QString &id, DecisionApprobation decision, const QString &raison);

// Withdraws an action whose requester stopped waiting: its code gets a refusal, no lesson.
void expirerApprobation(AppState &app, const QString &id);

// Holds a crew role's gesture, tied to the task the role is playing; it runs on the role's
// queue once approved, and only while its mission and task still exist.
void differerGeste(AppState &app, AgentKind agent, ApprobationCategorie categorie, const QString &titre,
                   const std::optional<QString> &cible, const std::optional<QString> &detail,
                   const std::optional<QString> &outil, std::function<QCoro::Task<void>()> geste);
// Holds an MCP tool call as the verifier's gesture.
void differerOutil(AppState &app, const PendingToolCall &call);
// Decides every held action under a spoken rule; the decisions applied, in order.
QList<Approbations::Decision> trancherLotApprobations(AppState &app, const RegleApprobation &regle);
