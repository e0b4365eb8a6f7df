#!/usr/bin/env bash
# A 64 MiB claude transcript replayed into a journal conversation beside a plain QJsonDocument
# line loop, in one run. Goals: at most 2× the loop, and the GUI thread never held longer than
# one 60 Hz frame (16.7 ms).
# Usage: bench/transcripts.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/rejeu_bench"
[ -x "$bench" ] || { echo "rejeu_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$(QT_QPA_PLATFORM=offscreen "$bench" 64)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$ligne")
ecart=$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
ok=0
python3 -c "import sys; sys.exit(0 if float('$ratio') <= 2 else 1)" && echo "goal (≤ 2× the loop): met" || { echo "goal (≤ 2× the loop): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$ecart') <= 16.7 else 1)" && echo "goal (GUI gap ≤ 16.7 ms): met" || { echo "goal (GUI gap ≤ 16.7 ms): NOT met"; ok=1; }
exit $ok
