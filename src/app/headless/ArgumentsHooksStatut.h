#pragma once

#include "kit/agents/AgentCLI.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppState;

// Run each time a terminal session is opened, before its tool starts: forgets the cached
// status, resets the session's status files and, for claude, writes its hook settings.
// The result is appended to the tool's launch arguments. `neuve` is false when the
// terminal attaches to a surviving tmux session; `tmux` names the tmux session it runs in.
QStringList argumentsHooksStatut(AppState &etat, const AgentCLI &cli, const QString &session,
                                 const std::optional<QString> &cwd, bool neuve,
                                 const std::optional<QString> &tmux);

// A reattached grok's transcript, found from the command its tmux pane was started with.
void recupererIdentiteGrok(AppState &etat, const QString &session, const QString &cwd, const QString &tmux);
