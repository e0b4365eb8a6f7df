#!/usr/bin/env bash
# The realtime voice's added latency, each way, beside a bare WebSocket client in one run
# (bench/realtime/BenchRealtime.cpp).
# Usage: bench/realtime.sh <build-dir>
set -euo pipefail
build=${1:-build}
bench="$build/bench/realtime_bench"
[ -x "$bench" ] || { echo "realtime_bench introuvable sous $build/bench" >&2; exit 2; }
"$bench"
