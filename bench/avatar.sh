#!/usr/bin/env bash
# One frame of the companion avatar (the engine's step, then its outlines) over every mood in
# turn, beside the 16.7 ms of a 60 Hz frame. Goal: at most 0.5 ms a frame at the median.
# Usage: bench/avatar.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 0.5 ms a frame (median of 6), beside a 60 Hz frame's 16.7 ms"

build=${1:-build}
source "$(dirname "$0")/commun/benchmark.sh"
lancer_benchmark "$build" avatar_bench

banc_lancer python3 - "$rapport" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = next(r for r in runs if r.get("aggregate_name") == "median")
t = median["real_time"]
print(f"avatar frame, median of 6: {t:.1f} µs beside a 60 Hz frame's 16,667 µs ({t / 16667 * 100:.2f} %), "
      f"{median['points']:.0f} points drawn")
ok = t <= 500
print("goal (≤ 0.5 ms):", "met" if ok else "NOT met")
sys.exit(0 if ok else 1)
PY
banc_fin
