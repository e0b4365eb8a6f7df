#!/usr/bin/env bash
# The whole memory search (Memoire::search) beside the sqlite3 program making one whole
# look-up of the same terms (bm25-ranked match, rows and snippets, LIMIT 5) on the same file of
# 100,000 notes, three queries, the sides taking turns in six rounds.
# Usage: bench/memoire-recherche.sh <build-dir> [runs a side]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the whole search ≤ 1.5× sqlite3's whole look-up (medians) and p95 ≤ 150 ms, on each query"
build=${1:-build}
exe="$build/tests/bench_memoire"
[ -x "$exe" ] || banc_impossible "bench_memoire introuvable sous $build/tests"
command -v sqlite3 >/dev/null || banc_impossible "sqlite3 n'est pas installé"
banc_lancer "$exe" "$build/bench-data" "${2:-60}"
banc_fin
