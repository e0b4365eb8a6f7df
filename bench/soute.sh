#!/usr/bin/env bash
# The hold beside plain tools, in one run: a 200,000-row Windows-1252 CSV indexed beside
# Python's csv module, « commande 123456 » answered from the index beside awk (stopping at the
# first match, and reading every row as the lookup must), a 50,000-row
# workbook indexed beside xlsx2csv. Goals: each at most 1× its peer, and the GUI thread never
# held longer than one 60 Hz frame (16.7 ms). Usage: bench/soute.sh <build-dir> [runs]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the index, the lookup and the workbook each ≤ 1× its peer; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/soute_bench"
[ -x "$bench" ] || banc_impossible "soute_bench introuvable sous $build/bench"
here=$(cd "$(dirname "$0")" && pwd)

QT_QPA_PLATFORM=offscreen banc_lancer "$bench" "${2:-5}" "$here/soute"
mesures=(index lookup "lookup, awk reading every row" workbook)
ratios=($(grep -o "ratio [0-9.]*" <<<"$banc_texte" | cut -d' ' -f2))
for i in 0 1 2 3; do
    banc_but "${mesures[$i]} ≤ 1× its peer" "float('${ratios[$i]:-}') <= 1.0" "${ratios[$i]:-?}×"
done
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "GUI gap ≤ 16.7 ms" "float('$ecart') <= 16.7" "${ecart} ms"
banc_fin
