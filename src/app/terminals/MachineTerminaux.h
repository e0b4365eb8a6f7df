#pragma once

#include "terminals/SessionTerminal.h"

#include <QList>

// Pure rules over the list of terminal sessions.
namespace MachineTerminaux {

// After every agent window, document window and terminal: the next place in the canvas order.
double prochainRang(const QList<double> &fenetres, const QList<double> &docs, const QList<double> &terminaux);

QList<SessionTerminal> fermer(const QList<SessionTerminal> &sessions, const QString &id);
QList<SessionTerminal> poserVerso(const QList<SessionTerminal> &sessions, bool verso);
QList<SessionTerminal> retourner(const QList<SessionTerminal> &sessions, const QString &id);
QList<SessionTerminal> basculerChat(const QList<SessionTerminal> &sessions, const QString &id);
// All to the back side, unless all already show it: then all to the front.
QList<SessionTerminal> retournerToutes(const QList<SessionTerminal> &sessions);

} // namespace MachineTerminaux
