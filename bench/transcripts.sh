#!/usr/bin/env bash
# A 64 MiB claude transcript replayed into a journal conversation beside a plain QJsonDocument
# line loop, in one run. Goals: at most 2× the loop, and the GUI thread never held longer than
# one 60 Hz frame (16.7 ms).
# Usage: bench/transcripts.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 2× the plain QJsonDocument line loop; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/rejeu_bench"
[ -x "$bench" ] || banc_impossible "rejeu_bench introuvable sous $build/bench"

QT_QPA_PLATFORM=offscreen banc_lancer "$bench" 64
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$banc_texte")
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 2× the loop" "float('$ratio') <= 2" "${ratio}×"
banc_but "GUI gap ≤ 16.7 ms" "float('$ecart') <= 16.7" "${ecart} ms"
banc_fin
