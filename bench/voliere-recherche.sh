#!/usr/bin/env bash
# The aviary's search over 200 terminals, 40 documents of 512 KiB and 50 scenes: one applied
# query (index and filter) beside a plain contains loop over pre-folded texts, then
# `grep -F -i -c` on the same texts as files. Usage: bench/voliere-recherche.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "one applied query p95 ≤ 16.7 ms and ≤ 2× the plain contains loop"
build=${1:-build}
exe="$build/bench/voliere_bench"
[ -x "$exe" ] || exe=$(find "$build" -name voliere_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "voliere_bench introuvable sous $build"
textes=$(mktemp -d)
banc_nettoyage 'rm -rf "$textes"'
QT_QPA_PLATFORM=offscreen banc_lancer "$exe" "$textes" "${2:-50}"
debut=$(date +%s%N)
# Both words, as the search wants them: files holding « fact », then among them « 2024 ».
trouves=$(grep -F -i -l -e fact "$textes"/*.txt | xargs -r grep -F -i -c -e 2024 | grep -vc ':0$' || true)
fin=$(date +%s%N)
echo "grep -F -i sur les mêmes textes : ${trouves} fichiers, $(( (fin - debut) / 1000000 )) ms"
banc_fin
