#!/usr/bin/env bash
# The canvas with 9 note cards, then 9 generated cards (6 live instruments refreshed every
# second), zoomed alike in one run. Goal: the cards' p95 frame time at most 1.5× the notes',
# and no refresh pass longer than one 60 Hz frame. On an X server of its own when Xvfb is
# there, else off screen.
# Usage: bench/cartes-canvas.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the generated cards' p95 frame ≤ 1.5× the notes'; no refresh pass over 16.7 ms on the GUI thread"
. "$(dirname "$0")/commun/ecran.sh"

build=${1:-build}
bench="$build/bench/cartes_canvas_bench"
[ -x "$bench" ] || banc_impossible "cartes_canvas_bench introuvable sous $build/bench"

banc_lancer sur_ecran "$bench"
banc_fin
