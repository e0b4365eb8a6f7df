#pragma once

#include "shell/AgentKind.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class AppState;

// The size of every card and window of the canvas, by its id: the size the user gave it,
// else for an agent card a size from its panel's content, else a default by id in which
// list-like cards grow with their content up to a ceiling.
namespace TaillesCartes {

QSizeF tailleRangee(const AppState &app, const QString &id);
QSizeF defaultSize(const AppState &app, const QString &id);
QSizeF agentAutoSize(const AppState &app, AgentKind kind);
// The panel is drawn collapsed: idle, and not the agent that worked last.
bool isRoosted(const AppState &app, AgentKind kind);
// The resize handle's size, kept within 260…2400 × 160…2000.
void setSize(AppState &app, const QString &id, QSizeF taille);
double toolCardHeight(const std::optional<QString> &summary);
// Per field of the form: whether it is a multi-line text.
double clarifyFormHeight(const QList<bool> &champsMultiLignes);

} // namespace TaillesCartes
