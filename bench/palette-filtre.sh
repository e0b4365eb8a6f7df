#!/usr/bin/env bash
# The command palette's filter over about 2,000 entries, one key at a time, beside a plain
# contains scan of the same folded texts. Usage: bench/palette-filtre.sh <build-dir> [rounds]
set -euo pipefail
build=${1:-build}
exe="$build/bench/palette_bench"
[ -x "$exe" ] || exe=$(find "$build" -name palette_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || { echo "palette_bench introuvable sous $build" >&2; exit 2; }
QT_QPA_PLATFORM=offscreen "$exe" "${2:-20}"
