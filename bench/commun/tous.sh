#!/usr/bin/env bash
# What `make bench` runs: every bench under bench/, one after the other, given the build folder,
# whatever the one before gave; then the list of those whose goal is not met, each with its
# verdict line. Exits 1 when there is one.
# Usage: bench/commun/tous.sh <build-dir>
set -uo pipefail

build=${1:-build}
ici=$(cd "$(dirname "$0")/.." && pwd)
journal=$(mktemp)
trap 'rm -f "$journal"' EXIT
manques=()
for banc in "$ici"/*.sh; do
    [ -x "$banc" ] || continue
    nom=$(basename "$banc")
    echo "==== $nom"
    "$banc" "$build" | tee "$journal"
    statut=${PIPESTATUS[0]}
    verdict=$(grep -E "^$nom: (met|NOT met)" "$journal" | tail -n 1)
    if [ "$statut" -ne 0 ] || [ "$verdict" != "$nom: met" ]; then
        manques+=("${verdict:-$nom: NOT met — no verdict line (status $statut)}")
    fi
done
echo
if [ "${#manques[@]}" -eq 0 ]; then
    echo "make bench: every goal met"
    exit 0
fi
echo "make bench: not met"
printf '  %s\n' "${manques[@]}"
exit 1
