#!/usr/bin/env bash
# Frame times of the real root view with one, then sixteen live terminal cards, each in tmux
# running a producer that redraws its whole screen 60 times a second. Goal: sixteen cost at
# most 1.8 times one's median frame time and stay within 16 ms at the 95th percentile in every
# round. On an X server of its own (1440 × 900) when Xvfb is there, else off screen; a
# throw-away HOME whose only agent tool is the producer, and a tmux server of its own.
# Usage: bench/terminaux-images.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/cockpit.sh"
banc_objectif "16 live terminals ≤ 1.8× one's median frame time, p95 ≤ 16 ms with 16 in every round"
. "$(dirname "$0")/commun/ecran.sh"

build=$(cd "${1:-build}" 2>/dev/null && pwd) || banc_impossible "pas de dossier ${1:-build}"
ici=$(cd "$(dirname "$0")" && pwd)
bench="$build/bench/terminaux_images_bench"
[ -x "$bench" ] || banc_impossible "terminaux_images_bench introuvable sous ${1:-build}/bench"

# The root view runs in the bench's own process; its tmux server, and the speech daemon and
# session bus it has started, go at exit as a cockpit's do.
work=$(mktemp -d)
banc_nettoyage nettoyer_cockpit
maison="$work/cockpit/home"
mkdir -p "$maison/.local/bin" "$maison/brelvo" "$work/cockpit/tmux" "$work/cockpit/run"
chmod 700 "$work/cockpit/run"
cp "$ici/terminaux/producteur.py" "$maison/.local/bin/claude"
chmod +x "$maison/.local/bin/claude"
# No warm brain process, and a brain address nothing listens on: nothing leaves the machine.
printf 'BRAIN_WARM=0\nHARLUNE_LLM_BASE=http://127.0.0.1:9\n' > "$maison/brelvo/.env"

# GL by Mesa's llvmpipe, as on a machine without a GPU: the root view is drawn by the renderer
# the cockpit picks there.
export HOME="$maison" TMUX_TMPDIR="$work/cockpit/tmux" XDG_RUNTIME_DIR="$work/cockpit/run"
export WX_LIVREUR_FAST=1 LIBGL_ALWAYS_SOFTWARE=1
unset QT_QUICK_BACKEND TMUX TMUX_PANE XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME

banc_lancer sur_ecran "$bench"
banc_fin
