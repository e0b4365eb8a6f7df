#!/usr/bin/env bash
# The wake word heard through the cockpit's live road — a PulseAudio server of the bench's own,
# a 48 kHz stereo sink whose monitor is the microphone, the cockpit's microphone and its wake-word
# spotter — and speech without it that must not wake it (bench/motappel/BenchMotAppel.cpp);
# updates its row of bench/README.md.
# Usage: bench/mot-appel.sh <build-dir> [soak seconds, 120 by default; 600 for the ten-minute run]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≥ 90 % of the wake words heard; no wake in speech without it"
build=${1:-build}
soak=${2:-120}
bench="$build/bench/motappel_bench"
[ -x "$bench" ] || banc_impossible "motappel_bench introuvable sous $build/bench"
banc_lancer "$bench" "$(cd "$(dirname "$0")/.." && pwd)" --soak "$soak"
banc_fin
