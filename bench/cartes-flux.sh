#!/usr/bin/env bash
# A 64 KiB card answer fed to the streaming assembler in 2,000 deliveries beside a plain loop
# that parses every accumulated prefix with QJsonDocument, in one run. Goals: at most 1.5× the
# loop in total, and no delivery over 1 ms.
# Usage: bench/cartes-flux.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/cartes_flux_bench"
[ -x "$bench" ] || { echo "cartes_flux_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$("$bench" 2>/dev/null)
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$ligne")
pire=$(sed -n 's/.*longest delivery \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
ok=0
python3 -c "import sys; sys.exit(0 if float('$ratio') <= 1.5 else 1)" && echo "goal (≤ 1.5× the loop): met" || { echo "goal (≤ 1.5× the loop): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$pire') <= 1 else 1)" && echo "goal (no delivery over 1 ms): met" || { echo "goal (no delivery over 1 ms): NOT met"; ok=1; }
exit $ok
