#!/usr/bin/env bash
# One frame of the voice's effects (four traces in flight and the listening glow) on the real
# root view, beside the same window with nothing in those layers, in one run: the two cases
# alternate in sixteen blocks of 1.5 s each. Goal: at most 2 ms added at p95. On an X server of
# its own when Xvfb is there, else off screen.
# Usage: [BANC_COEURS=12-14] bench/effets-voix.sh <build-dir>
# BANC_COEURS pins the bench and its X server to those cores (taskset's list); the software
# rasteriser then runs as many threads as the cores it may use.
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 2 ms added at p95 to the frame of the same window with nothing in those layers"
. "$(dirname "$0")/commun/ecran.sh"

build=${1:-build}
bench="$build/bench/effets_voix_bench"
[ -x "$bench" ] || banc_impossible "effets_voix_bench introuvable sous $build/bench"

epingler=()
if [ -n "${BANC_COEURS:-}" ]; then
    epingler=(taskset -c "$BANC_COEURS")
    echo "cores: $BANC_COEURS"
fi
export LP_NUM_THREADS="${LP_NUM_THREADS:-$("${epingler[@]}" nproc)}"
export WX_BREVET=0
banc_lancer "${epingler[@]}" bash -c '. "$1"; shift; sur_ecran "$@"' _ "$(dirname "$0")/commun/ecran.sh" "$bench"
banc_fin
