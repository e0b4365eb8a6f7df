#!/usr/bin/env bash
# A relay pass and a heartbeat pass over 50 terminals with real status files, 200 armed relays
# and 100 missions, GUI-thread time, beside a plain loop reading the same status files in the
# same run. Goal: each at most 2× the loop, under 2 ms a pass.
# Usage: bench/relais-passe.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "a relay pass and a heartbeat pass each ≤ 2× the plain loop reading the 50 status files, and under 2 ms"

build=${1:-build}
source "$(dirname "$0")/commun/benchmark.sh"
lancer_benchmark "$build" relais_bench

banc_lancer python3 - "$rapport" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
tlecture = median["lecture"]
ok = True
for nom, libelle in (("passe", "a relay pass"), ("heartbeat", "a heartbeat pass")):
    t = median[nom]
    ratio = t / tlecture
    print(f"median of 6: {libelle} {t:.0f} µs, reading the 50 status files {tlecture:.0f} µs, ratio {ratio:.2f}×")
    ok = ok and ratio <= 2 and t < 2000
print("goal (each ≤ 2×, under 2 ms):", "met" if ok else "NOT met")
sys.exit(0 if ok else 1)
PY
banc_fin
