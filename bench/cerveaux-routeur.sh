#!/usr/bin/env bash
# The brain router against a direct client of the same local stand-in, in one run: time per
# request and time to the first streamed text (OpenAI-compatible and Messages brains). Then,
# when valgrind is there, the instructions each side executes per request or stream (all
# threads), a count that other work on a shared machine does not move.
# Usage: bench/cerveaux-routeur.sh <build-dir> [requests]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 1.1× the direct client each (median time; instructions per request under callgrind)"
build=${1:-build}
exe="$build/tests/bench_cerveaux"
[ -x "$exe" ] || banc_impossible "bench_cerveaux introuvable sous $build/tests"
export QT_QPA_PLATFORM=offscreen
banc_lancer "$exe" "${2:-300}"

if ! command -v valgrind >/dev/null; then
    echo "valgrind absent: instructions not counted"
    banc_fin
fi
instructions() { # mesure côté n
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" "$3" "$1" "$2" 2>&1 | sed -n 's/.*Collected : //p'
}
n1=20 n2=120
echo
echo "| mesure (instructions, callgrind) | routeur | direct | rapport | objectif |"
echo "|---|---|---|---|---|"
for mesure in requete flux messages; do
    declare -A par
    for cote in routeur direct; do
        a=$(instructions "$mesure" "$cote" "$n1")
        b=$(instructions "$mesure" "$cote" "$n2")
        par[$cote]=$(( (b - a) / (n2 - n1) ))
    done
    rapport=$(awk -v r="${par[routeur]}" -v d="${par[direct]}" 'BEGIN { printf "%.3f", r / d }')
    echo "| $mesure | ${par[routeur]} | ${par[direct]} | ${rapport}× | ≤ 1.1× |"
    banc_but "$mesure, instructions ≤ 1.1× the direct client" "$rapport <= 1.1" "${rapport}×"
done
banc_fin
