#!/usr/bin/env bash
# The command palette's filter over about 2,000 entries, one key at a time, beside a plain
# contains scan of the same folded texts. Usage: bench/palette-filtre.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "p95 ≤ 4 ms per key and ≤ 3× the plain contains scan"
build=${1:-build}
exe="$build/bench/palette_bench"
[ -x "$exe" ] || exe=$(find "$build" -name palette_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "palette_bench introuvable sous $build"
QT_QPA_PLATFORM=offscreen banc_lancer "$exe" "${2:-20}"
banc_fin
