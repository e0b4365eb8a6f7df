#!/usr/bin/env bash
# A 10,000-chunk Hermes answer through the real SSH tunnel (a throw-away sshd on 127.0.0.1 and
# the gateway stand-in), the chat card's road beside a bare QNetworkAccessManager reader of the
# same stream, in one run (bench/hermes/BenchHermes.cpp): the two take turns over 25 rounds
# and each side's median is compared. Goals: the card's work per chunk ≤ 5 ms at p95, the whole
# answer ≤ 1.5× the bare reader, the GUI thread never held longer than one 60 Hz frame (16.7 ms).
# Usage: bench/hermes.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 5 ms per chunk at p95; the whole answer ≤ 1.5× the bare reader; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/hermes_bench"
[ -x "$bench" ] || banc_impossible "hermes_bench introuvable sous $build/bench"

banc_lancer "$bench"
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$banc_texte")
morceau=$(sed -n 's/.*per chunk p95 \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
tenu=$(sed -n 's/.*held at most \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 5 ms per chunk at p95" "float('$morceau') <= 5" "${morceau} ms"
banc_but "≤ 1.5× the bare reader" "float('$ratio') <= 1.5" "${ratio}×"
banc_but "GUI thread held ≤ 16.7 ms" "float('$tenu') <= 16.7" "${tenu} ms"
banc_fin
