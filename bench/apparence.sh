#!/usr/bin/env bash
# The settings window opened on its appearance page with fifteen 3840 x 2160 wallpapers, to the
# frame that shows every thumbnail and again once they are cached, beside a plain scaled-decode
# loop over the same files. Usage: bench/apparence.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "every thumbnail drawn ≤ 1.3× the scaled-decode loop plus one frame; cached, first frame under 50 ms"
build=${1:-build}
exe="$build/bench/apparence_bench"
[ -x "$exe" ] || exe=$(find "$build" -name apparence_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "apparence_bench introuvable sous $build"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software} banc_lancer "$exe"
banc_fin
