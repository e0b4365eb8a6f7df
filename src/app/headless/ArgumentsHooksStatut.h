#pragma once

#include "kit/agents/AgentCLI.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppState;

// Run each time a terminal session is opened, before its tool starts: forgets the cached
// status, resets the session's status files and, for claude, writes its hook settings.
// The result is appended to the tool's launch arguments. `neuve` is false when the
// terminal attaches to a surviving tmux session; `tmux` names the tmux session it runs in.
// The birth checkpoint and the grok pane probe run off the GUI thread: `naissance` runs on
// the GUI thread once the birth checkpoint has answered (at once when none is taken), and
// the tool should not start before.
QStringList argumentsHooksStatut(AppState &etat, const AgentCLI &cli, const QString &session,
                                 const std::optional<QString> &cwd, bool neuve,
                                 const std::optional<QString> &tmux, std::function<void()> naissance = {});

// A reattached grok's transcript, found from the command its tmux pane was started with; the
// pane is asked on the tmux queue and the record written once it has answered.
void recupererIdentiteGrok(AppState &etat, const QString &session, const QString &cwd, const QString &tmux);
