#!/usr/bin/env bash
# A switch between two scenes of 12 windows, to the end of its layout pass, beside one layout
# pass of those 12 windows in the same run. Goal: the switch costs at most 3× the pass and
# stays within one 60 Hz frame (16.7 ms); tmux is never asked on the GUI thread.
# Usage: bench/scene-bascule.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "a scene switch ≤ 3× one layout pass of its 12 windows, within 16.7 ms"

build=${1:-build}
source "$(dirname "$0")/commun/benchmark.sh"
lancer_benchmark "$build" scenes_bench

banc_lancer python3 - "$rapport" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
tpasse, tbascule = median["passe"], median["bascule"]
ratio = tbascule / tpasse
print(f"median of 6: one layout pass of 12 windows {tpasse:.0f} µs, a switch {tbascule:.0f} µs, ratio {ratio:.2f}×")
ok = ratio <= 3 and tbascule < 16667
print("goal (≤ 3×, under 16.7 ms):", "met" if ok else "NOT met")
sys.exit(0 if ok else 1)
PY
banc_fin
