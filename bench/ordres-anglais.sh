#!/usr/bin/env bash
# Forty English orders heard to their intent, the cockpit's vocabulary beside pocketsphinx's
# generic model, spoken through a PulseAudio server of the bench's own: a 48 kHz sink whose
# monitor is the microphone, the cockpit's microphone and its rate converter, the recogniser
# (bench/voix/BenchOrdres.cpp); updates its row of bench/README.md.
# Usage: bench/ordres-anglais.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≥ 90 % of intents right; last chunk to final ≤ 0.3× the order's length"
build=${1:-build}
bench="$build/bench/ordres_bench"
[ -x "$bench" ] || banc_impossible "ordres_bench introuvable sous $build/bench"
banc_lancer "$bench" "$(cd "$(dirname "$0")/.." && pwd)"
banc_fin
