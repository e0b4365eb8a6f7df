#pragma once

#include "shell/AgentKind.h"
#include "shell/AgentPanel.h"
#include "terminals/SessionTerminal.h"
#include "windows/FenetreEtat.h"
#include "windows/SurfaceUtilitaire.h"

#include <QList>
#include <QString>

#include <functional>

class AppState;

// What the window views and the aviary read of the cockpit: a crew window's title, summary
// and state, and the lists the aviary shows. Computed at each call; they change nothing.
namespace PresentationFenetres {

// The summary made without a model from a role's log lines; the orchestrator plugs its own
// in. Unset: an empty summary.
inline std::function<QString(const QList<LogLine> &)> repliDeterministe;

QString titreFenetre(const AppState &app, AgentKind kind);
QString resumeFenetre(const AppState &app, AgentKind kind);
FenetreEtat etatFenetre(const AppState &app, AgentKind kind);
// The utility surfaces open on the canvas, music then browser.
QList<SurfaceUtilitaire> voliereUtilitaires(const AppState &app);
// The panels whose role has an open window or which are not idle.
QList<AgentPanel> voliereAgents(const AppState &app);
// The terminal sessions not hidden.
QList<SessionTerminal> voliereTerminaux(const AppState &app);

} // namespace PresentationFenetres
