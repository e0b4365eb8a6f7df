#!/usr/bin/env bash
# How soon the voice page's microphone test shows a tone burst, beside a bare QAudioSource on
# the same source, on a PulseAudio server of the bench's own (bench/sondemicro/BenchSondeMicro.cpp).
# Usage: bench/sonde-micro.sh <build-dir> [bursts]
set -euo pipefail
build=${1:-build}
bench="$build/bench/sonde_micro_bench"
[ -x "$bench" ] || { echo "sonde_micro_bench introuvable sous $build/bench" >&2; exit 2; }
"$bench" "${2:-40}"
