#!/usr/bin/env bash
# One orb frame (generate and paint, scale 2) per state and size beside a plain QPainter loop
# painting the same elements. Goal: ≤ 1.5× the loop in every case, ≤ 2 ms a frame at px64.
# Usage: bench/orbe.sh <build-dir> [frames]
set -euo pipefail
build=${1:-build}
exe="$build/bench/orbe_bench"
[ -x "$exe" ] || { echo "orbe_bench introuvable sous $build/bench" >&2; exit 2; }
QT_QPA_PLATFORM=offscreen "$exe" "${2:-400}"
