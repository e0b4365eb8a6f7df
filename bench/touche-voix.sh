#!/usr/bin/env bash
# The push-to-talk key on a French layout: a start that waits to know the key is held alone,
# beside one that starts at once and undoes itself when another key comes, fed the same real
# X key events (bench/touchevoix/BenchToucheVoix.cpp). On an X server of its own.
# Usage: bench/touche-voix.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "a key held alone starts within the wait + 20 ms at p95; a chord whose key comes within the wait starts nothing"
. "$(dirname "$0")/commun/ecran.sh"
build=${1:-build}
bench="$build/bench/touche_voix_bench"
[ -x "$bench" ] || banc_impossible "touche_voix_bench introuvable sous $build/bench"
# The server keeps the layout the bench sets only while a client holds it: the bench does.
banc_lancer sur_ecran "$bench" "${2:-20}"
banc_fin
