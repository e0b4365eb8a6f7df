#!/usr/bin/env bash
# The real cockpit left alone, in each state a user leaves it in: its CPU over 10 s of rest,
# read from /proc/<pid>/stat, on an X server of its own whose GL is Mesa's llvmpipe, as on a
# machine without a GPU: with the renderer the cockpit picks there (Qt Quick's software
# backend, which repaints only what changed), and, for comparison, with the OpenGL road forced
# (QSG_RHI_BACKEND=opengl: llvmpipe draws the whole window at each frame). Beside it, in the
# same run and at the same time, the same cockpit in the same state with the desktop's
# animations off (its reduce-motion setting: nothing animates), so the machine's load falls on
# both alike. States: the welcome; the tutorial open (as at every launch until it is finished);
# four idle agents (the fake agent) with the tutorial still open; the canvas with the companion
# at rest and no tutorial.
# Goal: at rest ≤ 2 % of a core in each state, with the renderer the cockpit picks.
# Usage: bench/repos-cockpit.sh <build-dir> [seconds measured, 10]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "at rest ≤ 2 % of a core in each state, with the renderer the cockpit picks on llvmpipe"

build=${1:-build}
duree=${2:-10}
bin=$(cd "$build/bin" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
agent="$source_dir/tests/fixtures/terminals/faux-agent.py"
for p in wexmoor harlunectl; do
    [ -x "$bin/$p" ] || banc_impossible "$p introuvable sous $build/bin"
done
for p in Xvfb xdotool tmux; do
    command -v "$p" >/dev/null || banc_impossible "$p manque (scripts/install-deps)"
done

work=$(mktemp -d)
cleanup() {
    for f in "$work"/*/pid "$work"/*/xvfb; do
        [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
    done
    for d in "$work"/*/; do
        [ -d "$d/tmux" ] && TMUX_TMPDIR="$d/tmux" tmux kill-server 2>/dev/null || true
    done
    rm -rf "$work"
}
banc_nettoyage cleanup

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One cockpit in state $2, animations on ($3 = 1) or off, renderer $4 (choisi: the cockpit's
# own choice, or opengl);
# prints its share of a core at rest, in %.
mesurer() {
    local nom=$1 etat=$2 anime=$3 rendu=$4 dossier="$work/$1"
    mkdir -p "$dossier/home/.local/bin" "$dossier/home/.config/glib-2.0/settings" "$dossier/etat" "$dossier/run" "$dossier/tmux"
    chmod 700 "$dossier/run"
    # Both sides read the desktop's settings from a file of their own, the peer with animations off.
    printf '[org/gnome/desktop/interface]\nenable-animations=%s\n' "$([ "$anime" = 1 ] && echo true || echo false)" \
        >"$dossier/home/.config/glib-2.0/settings/keyfile"
    cp "$agent" "$dossier/home/.local/bin/claude"
    chmod +x "$dossier/home/.local/bin/claude"
    local brevet=0
    case $etat in tutoriel | agents) brevet=1 ;; esac
    (
        # exec: $! the server's own pid, not a subshell's (the verdict's traps keep one).
        exec 3< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1440x900x24 2>/dev/null)
        echo $! >"$dossier/xvfb"
        read -r numero <&3
        export DISPLAY=":$numero" QT_QPA_PLATFORM=xcb GSETTINGS_BACKEND=keyfile
        unset QT_QUICK_BACKEND QSG_RHI_BACKEND
        export LIBGL_ALWAYS_SOFTWARE=1
        if [ "$rendu" = opengl ]; then export QSG_RHI_BACKEND=opengl; fi
        export HOME="$dossier/home" XDG_DATA_HOME="$dossier/home/.local/share" XDG_CONFIG_HOME="$dossier/home/.config"
        export XDG_CACHE_HOME="$dossier/home/.cache" WX_SUPPORT_DIR="$dossier/etat" XDG_RUNTIME_DIR="$dossier/run"
        export TMUX_TMPDIR="$dossier/tmux" LANG=C.UTF-8 WX_BREVET=$brevet PATH="$dossier/home/.local/bin:$PATH"
        unset DBUS_SESSION_BUS_ADDRESS
        "$bin/wexmoor" >"$dossier/sortie" 2>&1 &
        local pid=$!
        echo "$pid" >"$dossier/pid"
        until "$bin/harlunectl" etat >/dev/null 2>&1; do
            kill -0 "$pid" 2>/dev/null || { echo "le cockpit s'est arrêté avant d'ouvrir sa porte" >&2; exit 2; }
            sleep 0.1
        done
        case $etat in
        orbe) sleep 1; xdotool key Escape ;;
        agents) for _ in 1 2 3 4; do "$bin/harlunectl" ouvrir_agent --cli claude >/dev/null; done ;;
        esac
        # At rest: 25 seconds at least, then until a second passes under a tenth of a core.
        sleep 25
        local avant apres
        avant=$(ticks "$pid")
        for _ in $(seq 30); do
            sleep 1
            apres=$(ticks "$pid")
            [ $((apres - avant)) -le $(($(getconf CLK_TCK) / 10)) ] && break
            avant=$apres
        done
        avant=$(ticks "$pid")
        sleep "$duree"
        apres=$(ticks "$pid")
        python3 -c "print(f'{100 * ($apres - $avant) / $(getconf CLK_TCK) / $duree:.2f}')"
    )
}

echo "état         rendu      cockpit %   sans animation %"
for etat in accueil tutoriel agents orbe; do
    for rendu in choisi opengl; do
        # A cockpit and its peer at once, as one cockpit runs on a desktop: llvmpipe spreads a
        # frame over every core, so more cockpits at once would measure each other's frames.
        mesurer "$etat-$rendu-anime" "$etat" 1 "$rendu" >"$work/$etat-$rendu-anime.res" &
        mesurer "$etat-$rendu-fixe" "$etat" 0 "$rendu" >"$work/$etat-$rendu-fixe.res" &
        wait
        a=$(cat "$work/$etat-$rendu-anime.res") f=$(cat "$work/$etat-$rendu-fixe.res")
        printf '%-12s %-10s %9s   %16s\n' "$etat" "$rendu" "$a" "$f"
        if [ "$rendu" = choisi ]; then
            banc_but "$etat: ≤ 2 % of a core" "float('$a') <= 2" "$a %"
        fi
        # Each pair goes before the next one comes.
        for f in "$work/$etat-$rendu"-*/pid "$work/$etat-$rendu"-*/xvfb; do
            [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
        done
        for d in "$work/$etat-$rendu"-*/; do
            TMUX_TMPDIR="$d/tmux" tmux kill-server 2>/dev/null || true
        done
    done
done
banc_fin
