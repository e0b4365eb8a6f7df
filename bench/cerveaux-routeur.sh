#!/usr/bin/env bash
# The brain router against a direct client of the same local stand-in, in one run: time per
# request and time to the first streamed text (OpenAI-compatible and Messages brains). Then,
# when valgrind is there, the instructions each side executes per request or stream (all
# threads), a count that other work on a shared machine does not move.
# Usage: bench/cerveaux-routeur.sh <build-dir> [requests]
set -euo pipefail
build=${1:-build}
exe="$build/tests/bench_cerveaux"
[ -x "$exe" ] || { echo "bench_cerveaux introuvable sous $build/tests" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen
"$exe" "${2:-300}"

command -v valgrind >/dev/null || exit 0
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
    awk -v m="$mesure" -v r="${par[routeur]}" -v d="${par[direct]}" \
        'BEGIN { printf "| %s | %d | %d | %.3f× | ≤ 1.1× |\n", m, r, d, r / d }'
done
