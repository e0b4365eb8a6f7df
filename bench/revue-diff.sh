#!/usr/bin/env bash
# The review of a 50,000-line file with 20,000 changed lines, until its hunk list is ready and
# its first frame drawn, beside `git diff --no-color HEAD -- file` alone, alternated in one run.
# Goals: at most 2× git diff; the GUI thread never waits over 16.7 ms during the capture or
# while the whole diff scrolls.
# Usage: bench/revue-diff.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/revue_diff_bench"
[ -x "$bench" ] || { echo "revue_diff_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$("$bench" 50000 7)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$ligne")
capture=$(sed -n 's/.*worst \([0-9.]*\) ms during capture.*/\1/p' <<<"$ligne")
defilement=$(sed -n 's/.*capture, \([0-9.]*\) ms while scrolling.*/\1/p' <<<"$ligne")
if python3 -c "import sys; sys.exit(0 if float('$ratio') <= 2 and float('$capture') <= 16.7 and float('$defilement') <= 16.7 else 1)"; then
    echo "goals (≤ 2×, GUI thread ≤ 16.7 ms): met"
else
    echo "goals (≤ 2×, GUI thread ≤ 16.7 ms): NOT met"
    exit 1
fi
