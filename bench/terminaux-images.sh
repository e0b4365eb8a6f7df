#!/usr/bin/env bash
# Frame times of the real root view with one, then sixteen live terminal cards, each in tmux
# running a producer that redraws its whole screen 60 times a second. Goal: sixteen cost at
# most 1.3 times one's median frame time and stay within 16 ms at the 95th percentile. On an X
# server of its own (1440 × 900) when Xvfb is there, else off screen; a throw-away HOME whose
# only agent tool is the producer, and a tmux server of its own.
# Usage: bench/terminaux-images.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/ecran.sh"

build=$(cd "${1:-build}" && pwd)
ici=$(cd "$(dirname "$0")" && pwd)
bench="$build/bench/terminaux_images_bench"
[ -x "$bench" ] || { echo "terminaux-images.sh: NOT met — terminaux_images_bench introuvable sous $build/bench" >&2; exit 2; }

maison=$(mktemp -d "${TMPDIR:-/tmp}/wx-banc-maison-XXXXXX")
prises=$(mktemp -d "${TMPDIR:-/tmp}/wx-banc-tmux-XXXXXX")
nettoyer() {
    TMUX_TMPDIR="$prises" tmux kill-server 2>/dev/null || true
    # The cockpit's speech daemon, started under this home, goes with it.
    pkill -f -- "--socket-path $maison/" 2>/dev/null || true
    rm -rf "$maison" "$prises"
}
trap nettoyer EXIT

mkdir -p "$maison/.local/bin" "$maison/brelvo"
cp "$ici/terminaux/producteur.py" "$maison/.local/bin/claude"
chmod +x "$maison/.local/bin/claude"
# No warm brain process, and a brain address nothing listens on: nothing leaves the machine.
printf 'BRAIN_WARM=0\nHARLUNE_LLM_BASE=http://127.0.0.1:9\n' > "$maison/brelvo/.env"

# Drawn by the OpenGL road on Mesa's llvmpipe, as on a machine without a GPU.
export HOME="$maison" TMUX_TMPDIR="$prises" WX_LIVREUR_FAST=1 LIBGL_ALWAYS_SOFTWARE=1
unset QT_QUICK_BACKEND TMUX TMUX_PANE XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME

sur_ecran "$bench"
