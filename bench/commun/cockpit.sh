# Sourced by the benches that run the real cockpit, after verdict.sh. `preparer_cockpit
# <build-dir>` checks the programs, sets $bin and a work folder $work whose every cockpit (its
# pid in $work/*/pid), tmux server ($work/*/tmux), the speech daemon it spawned and the session
# bus its X server's autolaunch started for its home ($work/*/home) go at exit, whatever the
# outcome.
preparer_cockpit() {
    bin=$(cd "${1:-build}/bin" 2>/dev/null && pwd) || banc_impossible "pas de dossier ${1:-build}/bin : construisez d'abord (make build)"
    local p
    for p in wexmoor harlunectl; do
        [ -x "$bin/$p" ] || banc_impossible "$p introuvable sous ${1:-build}/bin"
    done
    work=$(mktemp -d)
    banc_nettoyage nettoyer_cockpit
}

nettoyer_cockpit() {
    local f d c p
    for f in "$work"/*/pid; do
        [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
    done
    for d in "$work"/*/tmux; do
        [ -d "$d" ] && TMUX_TMPDIR="$d" tmux kill-server 2>/dev/null || true
    done
    # The speech daemon a cockpit spawned outlives it: each one whose socket is ours goes.
    for c in /proc/[0-9]*/cmdline; do
        if tr '\0' ' ' 2>/dev/null <"$c" | grep -qF -- "$work/"; then
            c=${c#/proc/}
            kill "${c%/cmdline}" 2>/dev/null || true
        fi
    done
    # With no bus given, a program asking for one on an X server has one started for it (D-Bus's
    # autolaunch), which outlives it and says where it is in the home: each one still serving a
    # home of ours goes.
    for f in "$work"/*/home/.dbus/session-bus/*; do
        [ -f "$f" ] || continue
        p=$(sed -n 's/^DBUS_SESSION_BUS_PID=//p' "$f")
        [ -n "$p" ] && tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "HOME=${f%/.dbus/*}" &&
            kill "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}

# Waits for the door of the cockpit whose data folder is $XDG_DATA_HOME, ${1:-30} s at most, and
# sets $port and $jeton from its endpoint file.
porte_du_cockpit() {
    local endpoint="$XDG_DATA_HOME/Harlune/porte-commande.json" i
    for i in $(seq "$((${1:-30} * 10))"); do [ -s "$endpoint" ] && break; sleep 0.1; done
    [ -s "$endpoint" ] || banc_impossible "la porte du cockpit ne s'est pas ouverte"
    port=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['port'])" "$endpoint")
    jeton=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['token'])" "$endpoint")
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits until process $1 has settled: one second without CPU time beyond a tenth of it (its
# start-up's work done: cards built, the speech client's voice list read). Gives up after
# ${2:-60} s, saying so on stderr.
attendre_repos() {
    local avant apres fin=$((SECONDS + ${2:-60}))
    avant=$(cpu_ticks "$1")
    while [ "$SECONDS" -lt "$fin" ]; do
        sleep 1
        apres=$(cpu_ticks "$1")
        [ $((apres - avant)) -le $(($(getconf CLK_TCK) / 10)) ] && return 0
        avant=$apres
    done
    echo "le processus $1 ne s'est pas calmé en ${2:-60} s" >&2
}
rss_mio() { awk '/^VmRSS/{printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
