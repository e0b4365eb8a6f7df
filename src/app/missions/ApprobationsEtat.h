#pragma once

#include "kit/hermes/DecisionApprobation.h"
#include "missions/ActionEnAttente.h"
#include "missions/FileApprobations.h"

class AppState;

// Holding an action for the user's word, and carrying the word out.

// Queues the action with the code to run on the decision; a blocking action puts its task
// in need of a human.
void differerApprobation(AppState &app, const ActionEnAttente &action, FileApprobations::Suite suite);

// Decides one held action; nothing at all when none has that id.
void trancherApprobation(AppState &app, const QString &id, DecisionApprobation decision, const QString &raison);

// Withdraws an action whose requester stopped waiting: its code gets a refusal, no lesson.
void expirerApprobation(AppState &app, const QString &id);
