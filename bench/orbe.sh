#!/usr/bin/env bash
# One orb frame (generate and paint, scale 2) per state and size beside a plain QPainter loop
# painting the same elements. Goal: ≤ 1.5× the loop in every case, ≤ 2 ms a frame at px64.
# Usage: bench/orbe.sh <build-dir> [frames]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 1.5× the plain QPainter loop in every case; ≤ 2 ms a frame at px64"
build=${1:-build}
exe="$build/bench/orbe_bench"
[ -x "$exe" ] || banc_impossible "orbe_bench introuvable sous $build/bench"
QT_QPA_PLATFORM=offscreen banc_lancer "$exe" "${2:-400}"
banc_fin
