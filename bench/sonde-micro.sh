#!/usr/bin/env bash
# How soon the voice page's microphone test shows a tone burst, beside a bare QAudioSource on
# the same source, on a PulseAudio server of the bench's own (bench/sondemicro/BenchSondeMicro.cpp).
# Usage: bench/sonde-micro.sh <build-dir> [bursts]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "p95 ≤ the bare QAudioSource reader + 20 ms, and ≤ 100 ms"
build=${1:-build}
bench="$build/bench/sonde_micro_bench"
[ -x "$bench" ] || banc_impossible "sonde_micro_bench introuvable sous $build/bench"
banc_lancer "$bench" "${2:-40}"
banc_fin
