#pragma once

#include <QString>
#include <QStringList>

// The small sh an agent runs under inside its tmux session, here or on a host, and what a
// client attached to that session does once the agent has ended.
//
// A tmux client exits 0 whatever the program in its pane did, and when the session closes
// with its program the client leaves the alternate screen: the card would keep neither the
// program's status nor its last screen. So the pane is kept dead (remain-on-exit, set on this
// pane alone, before the program starts), the wrapper records the program's status on the
// pane (@harlune-sortie: tmux's own #{pane_dead_status} is missed when Debian's tmux loses the
// pane's SIGCHLD while it updates utmp), and every client of the session is replaced by a
// shell that draws the dead pane's screen again and ends the way the program did: an exit
// code stays that code, a death by signal becomes a client killed by a signal. A client that
// joins a session whose pane is already dead does the same at once.
namespace EnveloppeTmux {

// The pane option holding the status the program ended with.
inline constexpr auto optionSortie = "@harlune-sortie";

// The wrapper: $1 is the tmux that reaches the pane's server through $TMUX, $2 a file of
// shell lines to source first (empty for none; it is removed once read), then the program
// and its arguments. The program keeps the terminal's foreground (job control), so tmux
// names the pane after it.
QString script();

// The replacement of a client: $1 the pane (or session) whose screen is drawn again, then the
// tmux command line that reaches its server (the program, then its server options).
QString scriptRejouer();

// tmux words that follow the launch of a session ("new -A -s <session> …"): when the session
// joined is one whose program has already ended, its client shows that end. `tmux` is the
// command line that reaches the server from the client's side (its path and server options).
QStringList siDejaFinie(const QString &session, const QStringList &tmux);

// One word for a POSIX shell, single-quoted (also read right by fish and zsh, which may be
// tmux's default shell).
QString motShell(const QString &texte);

} // namespace EnveloppeTmux
