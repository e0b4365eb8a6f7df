#!/usr/bin/env bash
# The drawing layer's painting of 2,000 pencil strokes at zoom 0.25, 1 and 4 beside a plain
# QPainter loop on the same paths, then 200 strokes in one frame.
# Usage: bench/dessin-traits.sh <build-dir> [rounds]
set -euo pipefail
build=${1:-build}
exe="$build/bench/dessin_traits_bench"
[ -x "$exe" ] || exe=$(find "$build" -name dessin_traits_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || { echo "dessin_traits_bench introuvable sous $build" >&2; exit 2; }
QT_QPA_PLATFORM=offscreen "$exe" "${2:-5}"
