#!/usr/bin/env bash
# The forge's sandbox and checks beside their peers, in one run:
#  (1) a lancer_python call beside python3 on the same script and bare bwrap with the same
#      mounts. Goal: ≤ 1.5× python3, and at most +10 ms over bwrap.
#  (2) the check of a 1 GiB CSV deliverable beside `wc -l` on it. Goal: ≤ 1.5× its time, and
#      ≤ 64 MiB of memory.
# Usage: bench/forge.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "(1) lancer_python ≤ 1.5× python3 and ≤ +10 ms over bare bwrap; (2) the CSV check ≤ 1.5× wc -l and ≤ 64 MiB"

build=${1:-build}
bench="$build/bench/forge_bench"
[ -x "$bench" ] || banc_impossible "forge_bench introuvable sous $build/bench"

dossier=$(mktemp -d)
banc_nettoyage 'rm -rf "$dossier"'

banc_lancer "$bench" python 30
ratio=$(sed -n 's/.*ratio \([0-9.]*\),.*/\1/p' <<<"$banc_texte")
ecart=$(sed -n 's/.*over bwrap \(-\?[0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 1.5× python3" "float('$ratio') <= 1.5" "${ratio}×"
banc_but "≤ +10 ms over bwrap" "float('$ecart') <= 10" "${ecart} ms"

python3 - "$dossier/ventes.csv" <<'PY'
import sys
rangs = ''.join('%d,client-%d,%d.%02d,2026-05-%02d\n' % (i, i % 997, i % 10000, i % 100, 1 + i % 28)
                for i in range(100000))
with open(sys.argv[1], 'w') as f:
    f.write('id,client,montant,date\n')
    n = 0
    while n < (1 << 30):
        f.write(rangs)
        n += len(rangs)
PY
banc_lancer "$bench" csv "$dossier/ventes.csv" 3
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$banc_texte")
pic=$(sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' <<<"$banc_texte")
banc_but "the CSV check ≤ 1.5× wc -l" "float('$ratio') <= 1.5" "${ratio}×"
banc_but "the CSV check ≤ 64 MiB" "float('$pic') <= 64" "${pic} MiB"
banc_fin
