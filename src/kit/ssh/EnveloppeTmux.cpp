#include "kit/ssh/EnveloppeTmux.h"

namespace EnveloppeTmux {

namespace {

// A text inside a tmux command string's double quotes: only \, " and $ are special there.
QString pourTmux(const QString &texte)
{
    QString t;
    t.reserve(texte.size() + 8);
    for (const QChar c : texte) {
        if (c == u'\\' || c == u'"' || c == u'$')
            t += u'\\';
        t += c;
    }
    return u'"' + t + u'"';
}

} // namespace

QString motShell(const QString &texte)
{
    QString copie = texte;
    copie.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + copie + u'\'';
}

QString scriptRejouer()
{
    // The screen is drawn again as it was (colours and all), without a cursor now that nothing
    // reads what is typed; the status comes from the wrapper,
    // else from tmux. A status that says nothing, or 128 + n (a death by signal n, n at most
    // 64), ends the client by a signal: the terminal then says it was interrupted.
    return QStringLiteral(R"sh(c=$1; shift
printf '\033[H\033[2J'
printf %s "$("$@" capture-pane -p -e -t "$c" 2>/dev/null)"
printf '\033[?25l'
s=$("$@" display-message -p -t "$c" '#{@harlune-sortie}' 2>/dev/null)
[ -n "$s" ] || s=$("$@" display-message -p -t "$c" '#{pane_dead_status}' 2>/dev/null)
case $s in ''|*[!0-9]*) kill -KILL $$;; esac
if [ "$s" -gt 128 ] && [ "$s" -le 192 ]; then kill -KILL $$; fi
exit "$s")sh");
}

QString script()
{
    // With job control the program has the terminal to itself, as if tmux ran it: its own
    // process group gets Ctrl+C, Ctrl+\ and Ctrl+Z, and tmux names the window and reads the
    // folder after it. A stopped program is resumed at once, as tmux does. sh re-raises a
    // Ctrl+C that killed its job; the trap, not inherited, keeps it alive.
    // The file in $2 is how a terminal's own variables (its node id, the door's token) reach
    // the program: a tmux server gives a new pane its own environment, not the client's.
    // The pane is kept once dead only while it is its session's last: beside another pane
    // it closes, as tmux always did.
    return QStringLiteral(R"sh(t=$1; f=$2; shift 2
if [ -n "$f" ] && [ -r "$f" ]; then . "$f"; rm -f "$f"; fi
if [ -n "$TMUX_PANE" ]; then
  "$t" set-option -p -t "$TMUX_PANE" remain-on-exit on 2>/dev/null
  "$t" set-option -p -t "$TMUX_PANE" remain-on-exit-format '' 2>/dev/null
fi
trap : INT
set -m
"$@"
s=$?
while jobs %% >/dev/null 2>&1; do fg >/dev/null 2>&1; s=$?; done
if [ -n "$TMUX_PANE" ]; then
  "$t" set-option -p -t "$TMUX_PANE" @harlune-sortie "$s" 2>/dev/null
  if [ "$("$t" display-message -p -t "$TMUX_PANE" '#{session_windows}:#{window_panes}' 2>/dev/null)" = 1:1 ]; then
    q() { printf "'%s'" "$(printf %s "$1" | sed "s/'/'\\\\''/g")"; }
    r=)sh") + motShell(scriptRejouer()) +
           QStringLiteral(R"sh(
    "$t" detach-client -s "$TMUX_PANE" -E "exec /bin/sh -c $(q "$r") wexmoor $(q "$TMUX_PANE") $(q "$t") -S $(q "${TMUX%%,*}")" 2>/dev/null
  else
    "$t" set-option -p -t "$TMUX_PANE" remain-on-exit off 2>/dev/null
  fi
fi
exit "$s")sh");
}

QStringList siDejaFinie(const QString &session, const QStringList &tmux)
{
    QString commande = QStringLiteral("exec /bin/sh -c ") + motShell(scriptRejouer()) + QStringLiteral(" wexmoor ") +
                       motShell(QStringLiteral("=") + session + u':');
    for (const QString &mot : tmux)
        commande += u' ' + motShell(mot);
    return {QStringLiteral(";"),
            QStringLiteral("if-shell"),
            QStringLiteral("-F"),
            QStringLiteral("-t"),
            QStringLiteral("=") + session + u':',
            QStringLiteral("#{pane_dead}"),
            QStringLiteral("detach-client -s ") + pourTmux(QStringLiteral("=") + session) + QStringLiteral(" -E ") +
                pourTmux(commande)};
}

} // namespace EnveloppeTmux
