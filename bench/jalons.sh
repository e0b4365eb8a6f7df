#!/usr/bin/env bash
# A turn checkpoint of a 20,000-file repository with one change, beside `git stash create` on
# the same repository, in one run. Goal: the checkpoint costs at most 3× the stash.
# Usage: bench/jalons.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/jalon_bench"
[ -x "$bench" ] || { echo "jalon_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$("$bench" 20000 7)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$ligne")
if python3 -c "import sys; sys.exit(0 if float('$ratio') <= 3 else 1)"; then
    echo "goal (≤ 3×): met"
else
    echo "goal (≤ 3×): NOT met"
    exit 1
fi
