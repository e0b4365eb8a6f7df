#!/usr/bin/env bash
# Forty English orders heard to their intent, the cockpit's vocabulary beside pocketsphinx's
# generic model, spoken through a PulseAudio server of the bench's own: a 48 kHz sink whose
# monitor is the microphone, the cockpit's microphone and its rate converter, the recogniser
# (bench/voix/BenchOrdres.cpp); updates its row of bench/README.md.
# Usage: bench/ordres-anglais.sh <build-dir>
set -euo pipefail
build=${1:-build}
bench="$build/bench/ordres_bench"
[ -x "$bench" ] || { echo "ordres_bench introuvable sous $build/bench" >&2; exit 2; }
"$bench" "$(cd "$(dirname "$0")/.." && pwd)"
