#!/usr/bin/env bash
# The voice road's speed beside its references, in one run (bench/voix/BenchVoix.cpp).
# Usage: bench/voix.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "(1) an English order's last chunk to final ≤ 0.3× its length; (2) one wake-word window ≤ 0.1 s; (3) the on-device model road ≤ 1.2× sherpa-onnx's Node binding"
build=${1:-build}
bench="$build/bench/voix_bench"
[ -x "$bench" ] || banc_impossible "voix_bench introuvable sous $build/bench"
banc_lancer "$bench" "$(cd "$(dirname "$0")/.." && pwd)" "$(cd "$build" && pwd)"
banc_fin
