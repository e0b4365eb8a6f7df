#!/usr/bin/env bash
# The hold beside plain tools, in one run: a 200,000-row Windows-1252 CSV indexed beside
# Python's csv module, « commande 123456 » answered from the index beside awk (stopping at the
# first match, and reading every row as the lookup must), a 50,000-row
# workbook indexed beside xlsx2csv. Goals: each at most 1× its peer, and the GUI thread never
# held longer than one 60 Hz frame (16.7 ms). Usage: bench/soute.sh <build-dir> [runs]
set -euo pipefail

build=${1:-build}
bench="$build/bench/soute_bench"
[ -x "$bench" ] || { echo "soute_bench introuvable sous $build/bench" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

ligne=$(QT_QPA_PLATFORM=offscreen "$bench" "${2:-5}" "$here/soute")
echo "$ligne"
ok=0
mesures=(index lookup "lookup, awk reading every row" workbook)
ratios=($(grep -o "ratio [0-9.]*" <<<"$ligne" | cut -d' ' -f2))
for i in 0 1 2 3; do
  python3 -c "import sys; sys.exit(0 if float('${ratios[$i]}') <= 1.0 else 1)" \
    && echo "goal (${mesures[$i]} ≤ 1× its peer): met" || { echo "goal (${mesures[$i]} ≤ 1× its peer): NOT met"; ok=1; }
done
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
python3 -c "import sys; sys.exit(0 if float('$ecart') <= 16.7 else 1)" && echo "goal (GUI gap ≤ 16.7 ms): met" || { echo "goal (GUI gap ≤ 16.7 ms): NOT met"; ok=1; }
exit $ok
