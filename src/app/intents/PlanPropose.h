#pragma once

#include "intents/ContratPlan.h"
#include "missions/Mission.h"

#include <QString>

#include <optional>

class AppState;

// The plan that waits for the user's go-ahead, and its spoken review.
void proposerPlan(AppState &app, Mission mission);
std::optional<Mission> missionEnAttenteValidation(const AppState &app);
void validerPlanPropose(AppState &app, const QString &id);
void rejeterPlanPropose(AppState &app, const QString &id);
void amenderPlan(AppState &app, const QString &id, const AmendementPlan &amendement);
void planifierRelancePlan(AppState &app, const QString &id);
// Whether the cockpit may speak on its own now.
bool peutAnnoncer(const AppState &app);
void proposerRevueApprobations(AppState &app);
// Offered once per night report: reading the lessons learnt.
void proposerRevueLecons(AppState &app);
// Whether the request was the yes or the no to the review offer spoken less than 45 s ago.
bool consommerReponseRevue(AppState &app, const QString &texte);
// The same, given the grammar's folding of the request (`Intents::plier`) already made.
bool consommerReponseRevuePliee(AppState &app, const QString &phrase);

// The words that validate or abandon the proposed plan, folded.
bool estMotValidationPlan(const QString &plie);
bool estMotAnnulationPlan(const QString &plie);
