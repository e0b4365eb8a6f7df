#pragma once

#include <QString>

class AppState;

// The cockpit's side of the brains: the router's, limiter's and ledger's callbacks, the status
// rows, the brain choice and the usage counters.
namespace CerveauxCockpit {

void brancher(AppState &etat);
void refreshBrainStatuses(AppState &etat);
void setBrainChoice(AppState &etat, const QString &choix);
// The brains' share of the integrations refresh: statuses and today's usage.
void refreshIntegrations(AppState &etat);

} // namespace CerveauxCockpit
