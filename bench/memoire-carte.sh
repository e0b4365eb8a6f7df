#!/usr/bin/env bash
# The memory card's look-up beside the memory search of the same query on 20,000 notes, in one
# run. Goals: at most 1.2× the search, and the GUI thread never held longer than one 60 Hz
# frame (16.7 ms). Usage: bench/memoire-carte.sh <build-dir> [runs]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the card's look-up ≤ 1.2× Memoire::search of the same query; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/carte_memoire_bench"
[ -x "$bench" ] || banc_impossible "carte_memoire_bench introuvable sous $build/bench"

QT_QPA_PLATFORM=offscreen banc_lancer "$bench" "${2:-40}"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$banc_texte")
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 1.2× the search" "float('$ratio') <= 1.2" "${ratio}×"
banc_but "GUI gap ≤ 16.7 ms" "float('$ecart') <= 16.7" "${ecart} ms"
banc_fin
