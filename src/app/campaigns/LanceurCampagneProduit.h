#pragma once

#include "campaigns/RapportProduit.h"

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>

class AppState;

// The product campaign at launch: when WX_VOIX_PRODUIT names a plan, one pass plays it through
// the cockpit's real request road, writes its reports, prints its result line and, unless
// WX_VOIX_PRODUIT_QUITTER says no, quits. GUI thread.
namespace LanceurCampagneProduit {

// Once, from the root view's set-up; nothing without a plan. The pass runs in the background.
void lancerSiDemande(AppState &app, const QProcessEnvironment &env);
// One pass. From its start every terminal the cockpit opens gets a surface without a process.
QCoro::Task<RapportProduit> jouerReel(QString chemin, AppState &app, QProcessEnvironment env);

} // namespace LanceurCampagneProduit
