#!/usr/bin/env bash
# Typed orders through the request road of a headless cockpit, brain off (no key, a throw-away
# HOME): 10,000 orders a round, this build's bench beside an earlier build's, taken in turn
# (bench/demandes/BenchDemandes.cpp).
# Usage: bench/demandes.sh <build-dir> <earlier build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "10,000 typed orders ≤ 1.05× the earlier build's time (medians of the rounds, taken in turn)"

build=$(cd "${1:-build}" 2>/dev/null && pwd) || banc_impossible "pas de dossier ${1:-build}"
[ -n "${2:-}" ] || banc_impossible "no earlier build to set beside this one"
avant=$(cd "$2" 2>/dev/null && pwd) || banc_impossible "pas de dossier $2"
rondes=${3:-5}
bench="$build/bench/demandes_bench"
peer="$avant/bench/demandes_bench"
[ -x "$bench" ] || banc_impossible "demandes_bench introuvable sous $build/bench"
[ -x "$peer" ] || banc_impossible "demandes_bench introuvable sous $avant/bench"

work=$(mktemp -d)
banc_nettoyage rm -rf "$work"
# One round: a fresh HOME with nothing in it, no brain key in the environment.
ronde() { # <program> <name>
    local maison="$work/$2" sortie
    rm -rf "$maison" && mkdir -m 700 -p "$maison"
    sortie=$(env -i PATH="$PATH" HOME="$maison" XDG_RUNTIME_DIR="$maison" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen "$1" 10000 1 2>/dev/null)
    sed -n 's/^round 1: .* in \([0-9.]*\) ms.*/\1/p' <<<"$sortie"
}

# Where the orders end, once, from this build.
mkdir -m 700 "$work/liste"
env -i PATH="$PATH" HOME="$work/liste" XDG_RUNTIME_DIR="$work/liste" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    "$bench" 12 1 2>/dev/null | grep '«' || true

ici=() la=()
for ((i = 0; i < rondes; i++)); do
    ici+=("$(ronde "$bench" ici)")
    la+=("$(ronde "$peer" avant)")
done
echo "this build:    ${ici[*]} ms"
echo "earlier build: ${la[*]} ms"
resume=$(python3 - "${ici[*]}" "${la[*]}" <<'PY'
import statistics, sys
a = [float(x) for x in sys.argv[1].split()]
b = [float(x) for x in sys.argv[2].split()]
r = statistics.median(a) / statistics.median(b)
print(f"{min(a):.1f} / {statistics.median(a):.1f} / {max(a):.1f} ms beside "
      f"{min(b):.1f} / {statistics.median(b):.1f} / {max(b):.1f} ms (min / median / max of {len(a)} rounds "
      f"taken in turn), {r:.2f}× the medians, {statistics.median(a) / 10:.2f} µs an order")
print(r)
PY
)
figure=$(head -n 1 <<<"$resume")
rapport=$(tail -n 1 <<<"$resume")
banc_but "≤ 1.05× the earlier build" "$rapport <= 1.05" "$figure"
banc_fin
