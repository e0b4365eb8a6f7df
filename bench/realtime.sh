#!/usr/bin/env bash
# The realtime voice's added latency, each way, beside a bare WebSocket client in one run, with
# the cockpit's root view loaded (bench/realtime/BenchRealtime.cpp). On an X server of its own
# when Xvfb is there, else off screen.
# Usage: bench/realtime.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the cockpit adds ≤ 20 ms at p95 each way to a bare WebSocket client"
. "$(dirname "$0")/commun/ecran.sh"
build=${1:-build}
bench="$build/bench/realtime_bench"
[ -x "$bench" ] || banc_impossible "realtime_bench introuvable sous $build/bench"

banc_lancer sur_ecran "$bench"
banc_fin
