#!/usr/bin/env bash
# The realtime voice's added latency, each way, beside a bare WebSocket client in one run, with
# the cockpit's root view loaded (bench/realtime/BenchRealtime.cpp). On an X server of its own
# when Xvfb is there, else off screen.
# Usage: bench/realtime.sh <build-dir>
set -euo pipefail
build=${1:-build}
bench="$build/bench/realtime_bench"
[ -x "$bench" ] || { echo "realtime_bench introuvable sous $build/bench" >&2; exit 2; }

if command -v Xvfb >/dev/null; then
    exec 3< <(Xvfb -displayfd 1 -nolisten tcp -screen 0 1440x900x24 2>/dev/null)
    read -r numero <&3
    serveur=$!
    trap 'kill "$serveur" 2>/dev/null || true' EXIT
    DISPLAY=":$numero" QT_QPA_PLATFORM=xcb "$bench"
else
    QT_QPA_PLATFORM=offscreen "$bench"
fi
