#!/usr/bin/env bash
# The brain router against the same POST made directly with QNetworkAccessManager, on one local
# stand-in, in one run. Usage: bench/cerveaux-routeur.sh <build-dir> [requests]
set -euo pipefail
build=${1:-build}
exe="$build/tests/bench_cerveaux"
[ -x "$exe" ] || { echo "bench_cerveaux introuvable sous $build/tests" >&2; exit 2; }
QT_QPA_PLATFORM=offscreen "$exe" "${2:-300}"
