#!/usr/bin/env bash
# One post-it added to the cockpit's state (no window) holding 20, then 2,000 post-its, side by
# side in one run: what an add costs the models and the layout pass, before any card is drawn.
# Goal: the add at 2,000 costs at most 1.5× the add at 20.
# Usage: bench/postits-ajout.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "one post-it added at 2,000 ≤ 1.5× one added at 20"

build=${1:-build}
source "$(dirname "$0")/commun/benchmark.sh"
lancer_benchmark "$build" postits_bench

banc_lancer python3 - "$rapport" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
mediane = {r["run_name"].split("/")[1]: r for r in runs if r.get("aggregate_name") == "median"}
# The add runs on the calling thread alone: its CPU time is the figure a loaded host does not
# blur; the wall time is printed beside it.
c20, c2000 = mediane["20"]["cpu_time"], mediane["2000"]["cpu_time"]
t20, t2000 = mediane["20"]["real_time"], mediane["2000"]["real_time"]
ratio = c2000 / c20
print(f"one post-it added, median of 6 (mean of 50 adds each): CPU at 20 {c20:.0f} µs, at 2,000 {c2000:.0f} µs, "
      f"ratio {ratio:.1f}× (wall {t20:.0f} and {t2000:.0f} µs, {t2000 / t20:.1f}×)")
print(f"goal (≤ 1.5×): {ratio:.1f}×,", "met" if ratio <= 1.5 else "NOT met")
PY
banc_fin
