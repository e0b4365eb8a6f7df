# Sourced by the benches that run the real cockpit, after verdict.sh. `preparer_cockpit
# <build-dir>` checks the programs, sets $bin and a work folder $work whose every cockpit (its
# pid in $work/*/pid), tmux server ($work/*/tmux) and the speech daemon it spawned go at exit,
# whatever the outcome.
preparer_cockpit() {
    bin=$(cd "${1:-build}/bin" && pwd)
    local p
    for p in wexmoor harlunectl; do
        [ -x "$bin/$p" ] || banc_impossible "$p introuvable sous ${1:-build}/bin"
    done
    work=$(mktemp -d)
    banc_nettoyage nettoyer_cockpit
}

nettoyer_cockpit() {
    local f d c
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
    rm -rf "$work"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mio() { awk '/^VmRSS/{printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
