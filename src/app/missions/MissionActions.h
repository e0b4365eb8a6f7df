#pragma once

#include <QString>

#include <QCoroTask>

class AppState;

// The whole-mission verbs of the cockpit: resume, cancel, close.
void reprendreMission(AppState &app, const QString &id);
void annulerMission(AppState &app, const QString &id);
void fermerMission(AppState &app, const QString &id);

// Stops a mission's runs and withdraws what it holds in the approval queue, with no lesson.
void retirerTravauxDeMission(AppState &app, const QString &id);
