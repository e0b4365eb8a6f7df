#!/usr/bin/env bash
# The canvas zoomed 1 → 0.1 → 1 through the scroll monitor, empty and with 50 note cards, in
# one run; per-frame cost from synchronisation to swap. Goal for the 50 cards: median ≤ 16.7 ms,
# p95 ≤ 33 ms, worst ≤ 50 ms. On an X server of its own when Xvfb is there, else off screen.
# Usage: bench/canvas-zoom.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "50 cards: median ≤ 16.7 ms, p95 ≤ 33 ms, worst ≤ 50 ms a frame"
. "$(dirname "$0")/commun/ecran.sh"

build=${1:-build}
bench="$build/bench/canvas_zoom_bench"
[ -x "$bench" ] || banc_impossible "canvas_zoom_bench introuvable sous $build/bench"

banc_lancer sur_ecran "$bench"
banc_fin
