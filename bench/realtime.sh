#!/usr/bin/env bash
# The realtime voice's added latency, each way, beside a bare WebSocket client in one run, with
# the cockpit's root view loaded (bench/realtime/BenchRealtime.cpp). On an X server of its own
# when Xvfb is there, else off screen.
# Usage: bench/realtime.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/ecran.sh"
build=${1:-build}
bench="$build/bench/realtime_bench"
[ -x "$bench" ] || { echo "realtime_bench introuvable sous $build/bench" >&2; exit 2; }

sur_ecran "$bench"
