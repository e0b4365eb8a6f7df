#!/usr/bin/env bash
# The memory card's look-up beside the memory search of the same query on 20,000 notes, in one
# run. Goals: at most 1.2× the search, and the GUI thread never held longer than one 60 Hz
# frame (16.7 ms). Usage: bench/memoire-carte.sh <build-dir> [runs]
set -euo pipefail

build=${1:-build}
bench="$build/bench/carte_memoire_bench"
[ -x "$bench" ] || { echo "carte_memoire_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$(QT_QPA_PLATFORM=offscreen "$bench" "${2:-40}")
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$ligne")
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
ok=0
python3 -c "import sys; sys.exit(0 if float('$ratio') <= 1.2 else 1)" && echo "goal (≤ 1.2× the search): met" || { echo "goal (≤ 1.2× the search): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$ecart') <= 16.7 else 1)" && echo "goal (GUI gap ≤ 16.7 ms): met" || { echo "goal (GUI gap ≤ 16.7 ms): NOT met"; ok=1; }
exit $ok
