#!/usr/bin/env bash
# The forge's sandbox and checks beside their peers, in one run:
#  (1) a lancer_python call beside python3 on the same script and bare bwrap with the same
#      mounts. Goal: ≤ 1.5× python3, and at most +10 ms over bwrap.
#  (2) the check of a 1 GiB CSV deliverable beside `wc -l` on it. Goal: ≤ 1.5× its time, and
#      ≤ 64 MiB of memory.
# Usage: bench/forge.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/forge_bench"
[ -x "$bench" ] || { echo "forge_bench introuvable sous $build/bench" >&2; exit 2; }

dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
statut=0

# Prints whether the goal `$1` is met by the Python condition `$2`.
but() {
    if python3 -c "import sys; sys.exit(0 if $2 else 1)"; then
        echo "goal ($1): met"
    else
        echo "goal ($1): NOT met"
        statut=1
    fi
}

ligne=$("$bench" python 30)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\),.*/\1/p' <<<"$ligne")
ecart=$(sed -n 's/.*over bwrap \(-\?[0-9.]*\) ms.*/\1/p' <<<"$ligne")
but "≤ 1.5× python3, ≤ +10 ms over bwrap" "float('$ratio') <= 1.5 and float('$ecart') <= 10"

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
ligne=$("$bench" csv "$dossier/ventes.csv" 3)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$ligne")
pic=$(sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' <<<"$ligne")
but "≤ 1.5× wc -l, ≤ 64 MiB" "float('$ratio') <= 1.5 and float('$pic') <= 64"
exit $statut
