#!/usr/bin/env bash
# The drawing layer's painting of 2,000 pencil strokes at zoom 0.25, 1 and 4 beside a plain
# QPainter loop on the same paths, then 200 strokes in one frame.
# Usage: bench/dessin-traits.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 1.3× the QPainter loop at each zoom; 200 strokes within one 60 Hz frame (16.7 ms)"
build=${1:-build}
exe="$build/bench/dessin_traits_bench"
[ -x "$exe" ] || exe=$(find "$build" -name dessin_traits_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "dessin_traits_bench introuvable sous $build"
QT_QPA_PLATFORM=offscreen banc_lancer "$exe" "${2:-5}"
banc_fin
