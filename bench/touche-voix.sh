#!/usr/bin/env bash
# The push-to-talk key on a French layout: a start that waits to know the key is held alone,
# beside one that starts at once and undoes itself when another key comes, fed the same real
# X key events (bench/touchevoix/BenchToucheVoix.cpp). On an X server of its own. Three
# rounds, each a fresh program; the held key's start min / median / max over the rounds.
# Usage: bench/touche-voix.sh <build-dir> [holds a round]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/rondes.sh"
banc_objectif "a key held alone starts within the wait + 20 ms at p95; a chord whose key comes within the wait starts nothing"
. "$(dirname "$0")/commun/ecran.sh"
build=${1:-build}
bench="$build/bench/touche_voix_bench"
[ -x "$bench" ] || banc_impossible "touche_voix_bench introuvable sous $build/bench"
# The server keeps the layout the bench sets only while a client holds it: the bench does.
attente=() defaite=() attente95=()
for _ in 1 2 3; do
    banc_lancer sur_ecran "$bench" "${2:-20}"
    attente+=("$(banc_figure '^tenue seule : départ après \([0-9.]*\) ms.*')")
    attente95+=("$(banc_figure '^tenue seule : départ après [0-9.]* ms (p95 \([0-9.]*\)).*')")
    defaite+=("$(banc_figure '.*, \([0-9.]*\) ms (p95 [0-9.]*) en défaisant.*')")
done
# The start at once is 0 ms by design: a ratio to it would say nothing.
echo "held alone, over ${#attente[@]} rounds (min / median / max): median start $(banc_resume "${attente[@]}") ms" \
     "and p95 $(banc_resume "${attente95[@]}") ms while waiting, median start $(banc_resume "${defaite[@]}") ms undoing"
banc_fin
