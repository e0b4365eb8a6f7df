#pragma once

#include "campaigns/PlanProduit.h"

#include <QList>
#include <QString>
#include <QStringList>

class AppState;

// The known state a product-campaign scenario starts from, laid straight on the live state
// and its stores (never through a command). GUI thread only.
//
// What a fixture changes on the user's profile (a skill's file, the recipes file, a document
// it created, the stored focus volume) is put back by the next `nettoyer`, and `nettoyer`
// closes only the terminals opened since the campaign began: a user's own sessions, and the
// tmux sessions re-attached after a restart, are left alone.
namespace FixturesProduit {

// Lays the fixtures in order; one French line per fixture that could not be laid, the others
// laid all the same. Empty when everything was laid.
QStringList poser(const QList<FixtureAvant> &avant, AppState &app);
// Clears what fixtures and scenarios leave behind, and restores what fixtures changed.
void nettoyer(AppState &app);
// The one-task mission of a `mission` fixture, added to the mission store; never fails.
QStringList poserMission(const QString &titre, bool active, bool annulee, AppState &app);
// The tool named on a queued approval request.
QString motOutil(const QString &titre);

} // namespace FixturesProduit
