#!/usr/bin/env bash
# One frame of the voice's effects (four traces in flight and the listening glow) on the real
# root view, beside the same window with nothing in those layers, in one run. Goal: at most
# 2 ms added at p95. On an X server of its own when Xvfb is there, else off screen.
# Usage: bench/effets-voix.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/ecran.sh"

build=${1:-build}
bench="$build/bench/effets_voix_bench"
[ -x "$bench" ] || { echo "effets_voix_bench introuvable sous $build/bench" >&2; exit 2; }

WX_BREVET=0 sur_ecran "$bench"
