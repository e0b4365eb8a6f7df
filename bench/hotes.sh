#!/usr/bin/env bash
# The hosts store's probe of 20 hosts (10 aliases of a throw-away sshd on 127.0.0.1, 10 closed
# ports) beside `xargs -P 20` running the same 20 `ssh … true`, one run (bench/hotes/BenchHotes.cpp).
# Goals: at most 1.2× the parallel shell, the GUI thread never held longer than one 60 Hz frame.
# Usage: bench/hotes.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/hotes_bench"
[ -x "$bench" ] || { echo "hotes_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$("$bench")
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$ligne")
tenu=$(sed -n 's/.*held at most \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
ok=0
python3 -c "import sys; sys.exit(0 if float('$ratio') <= 1.2 else 1)" && echo "goal (≤ 1.2× xargs -P 20): met" || { echo "goal (≤ 1.2× xargs -P 20): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$tenu') <= 16.7 else 1)" && echo "goal (GUI thread held ≤ 16.7 ms): met" || { echo "goal (GUI thread held ≤ 16.7 ms): NOT met"; ok=1; }
exit $ok
