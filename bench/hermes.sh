#!/usr/bin/env bash
# A 10,000-chunk Hermes answer through the real SSH tunnel (a throw-away sshd on 127.0.0.1 and
# the gateway stand-in), the chat card's road beside a bare QNetworkAccessManager reader of the
# same stream, in one run (bench/hermes/BenchHermes.cpp): the two take turns over 25 rounds
# and each side's median is compared. Goals: the card's work per chunk ≤ 5 ms at p95, the whole
# answer ≤ 1.5× the bare reader, the GUI thread never held longer than one 60 Hz frame (16.7 ms).
# Usage: bench/hermes.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/hermes_bench"
[ -x "$bench" ] || { echo "hermes_bench introuvable sous $build/bench" >&2; exit 2; }

ligne=$("$bench") || { echo "$ligne"; exit 1; }
echo "$ligne"
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$ligne")
morceau=$(sed -n 's/.*per chunk p95 \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
tenu=$(sed -n 's/.*held at most \([0-9.]*\) ms.*/\1/p' <<<"$ligne")
ok=0
python3 -c "import sys; sys.exit(0 if float('$morceau') <= 5 else 1)" && echo "goal (≤ 5 ms per chunk at p95): met" || { echo "goal (≤ 5 ms per chunk at p95): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$ratio') <= 1.5 else 1)" && echo "goal (≤ 1.5× the bare reader): met" || { echo "goal (≤ 1.5× the bare reader): NOT met"; ok=1; }
python3 -c "import sys; sys.exit(0 if float('$tenu') <= 16.7 else 1)" && echo "goal (GUI thread held ≤ 16.7 ms): met" || { echo "goal (GUI thread held ≤ 16.7 ms): NOT met"; ok=1; }
exit $ok
