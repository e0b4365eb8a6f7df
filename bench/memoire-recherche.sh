#!/usr/bin/env bash
# The memory's column-filtered bm25 ranking beside the sqlite3 program on the same file of
# 100,000 notes, in one run. Usage: bench/memoire-recherche.sh <build-dir> [runs]
set -euo pipefail
build=${1:-build}
exe="$build/tests/bench_memoire"
[ -x "$exe" ] || { echo "bench_memoire introuvable sous $build/tests" >&2; exit 2; }
"$exe" "$build/bench-data" "${2:-200}"
