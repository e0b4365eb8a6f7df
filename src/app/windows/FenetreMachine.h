#pragma once

#include "shell/AgentKind.h"
#include "windows/FenetreAgent.h"

#include <QList>

// The pure transitions of the crew windows: each takes the current list and gives the next,
// touching no store, so the operations that apply them stay thin.
namespace FenetreMachine {

// Unchanged when the role already has a window; else a new one appended, ranked after the
// other crew windows (other canvas nodes do not count).
QList<FenetreAgent> ouvrir(const QList<FenetreAgent> &fenetres, AgentKind kind);
QList<FenetreAgent> fermer(const QList<FenetreAgent> &fenetres, AgentKind kind);
QList<FenetreAgent> retourner(const QList<FenetreAgent> &fenetres, AgentKind kind);
// All to the front when every one shows its back, else all to the back.
QList<FenetreAgent> retournerToutes(const QList<FenetreAgent> &fenetres);
QList<FenetreAgent> poserVerso(const QList<FenetreAgent> &fenetres, bool verso);

} // namespace FenetreMachine
