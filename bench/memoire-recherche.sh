#!/usr/bin/env bash
# The memory's column-filtered bm25 ranking beside the sqlite3 program on the same file of
# 100,000 notes, in one run, three queries. Usage: bench/memoire-recherche.sh <build-dir> [runs]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the bm25 ranking ≤ 1.2× sqlite3's on each query (medians)"
build=${1:-build}
exe="$build/tests/bench_memoire"
[ -x "$exe" ] || banc_impossible "bench_memoire introuvable sous $build/tests"
command -v sqlite3 >/dev/null || banc_impossible "sqlite3 n'est pas installé"
banc_lancer "$exe" "$build/bench-data" "${2:-200}"
banc_fin
