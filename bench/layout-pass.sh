#!/usr/bin/env bash
# One layout pass for 20 and for 200 windows (5 pinned, 5 drawings), side by side in one run.
# Goal: 200 windows cost at most 12× the 20, and stay under one 60 Hz frame (16.7 ms).
# Usage: bench/layout-pass.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "one pass for 200 windows ≤ 12× the 20's, and under 16.7 ms"

build=${1:-build}
source "$(dirname "$0")/commun/benchmark.sh"
lancer_benchmark "$build" layout_bench

banc_lancer python3 - "$rapport" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[-1]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
t20, t200 = median["20"], median["200"]
ratio = t200 / t20
print(f"layout pass, median of 6: 20 windows {t20:.0f} µs, 200 windows {t200:.0f} µs, ratio {ratio:.1f}×")
ok = ratio <= 12 and t200 < 16667
print("goal (≤ 12×, under 16.7 ms):", "met" if ok else "NOT met")
sys.exit(0 if ok else 1)
PY
banc_fin
