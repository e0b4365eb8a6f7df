#!/usr/bin/env bash
# The voice road's speed beside its references, in one run (bench/voix/BenchVoix.cpp).
# Usage: bench/voix.sh <build-dir>
set -euo pipefail
build=${1:-build}
bench="$build/bench/voix_bench"
[ -x "$bench" ] || { echo "voix_bench introuvable sous $build/bench" >&2; exit 2; }
"$bench" "$(cd "$(dirname "$0")/.." && pwd)" "$(cd "$build" && pwd)"
