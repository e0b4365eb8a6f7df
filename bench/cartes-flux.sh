#!/usr/bin/env bash
# A 64 KiB card answer fed to the streaming assembler in 2,000 deliveries beside a plain loop
# that parses every accumulated prefix with QJsonDocument, three rounds of the two in turn.
# Goals: at most 1.5× the loop in total, and no delivery over 1 ms.
# Usage: bench/cartes-flux.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 1.5× the QJsonDocument loop in all; no delivery over 1 ms"

build=${1:-build}
bench="$build/bench/cartes_flux_bench"
[ -x "$bench" ] || banc_impossible "cartes_flux_bench introuvable sous $build/bench"

banc_lancer "$bench"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$banc_texte")
pire=$(sed -n 's/.*longest delivery \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 1.5× the loop" "float('$ratio') <= 1.5" "${ratio}×"
banc_but "no delivery over 1 ms" "float('$pire') <= 1" "longest ${pire} ms"
banc_fin
