#!/usr/bin/env bash
# Forty English orders heard to their intent, the cockpit's vocabulary beside pocketsphinx's
# generic model (bench/voix/BenchOrdres.cpp); updates its row of bench/README.md.
# Usage: bench/ordres-anglais.sh <build-dir>
set -euo pipefail
build=${1:-build}
bench="$build/bench/ordres_bench"
[ -x "$bench" ] || { echo "ordres_bench introuvable sous $build/bench" >&2; exit 2; }
"$bench" "$(cd "$(dirname "$0")/.." && pwd)"
