#!/usr/bin/env bash
# The hosts store's probe of 20 hosts (10 aliases of a throw-away sshd on 127.0.0.1, 10 closed
# ports) beside `xargs -P 20` running the same 20 `ssh … true`, five rounds in turn
# (bench/hotes/BenchHotes.cpp); the ratio is of the medians.
# Goals: at most 1.2× the parallel shell, the GUI thread never held longer than one 60 Hz frame.
# Usage: bench/hotes.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 1.2× xargs -P 20 running the same ssh lines; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/hotes_bench"
[ -x "$bench" ] || banc_impossible "hotes_bench introuvable sous $build/bench"

banc_lancer "$bench"
ratio=$(sed -n 's/.*ratio \([0-9.]*\);.*/\1/p' <<<"$banc_texte")
tenu=$(sed -n 's/.*held at most \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")
banc_but "≤ 1.2× xargs -P 20" "float('$ratio') <= 1.2" "${ratio}×"
banc_but "GUI thread held ≤ 16.7 ms" "float('$tenu') <= 16.7" "${tenu} ms"
banc_fin
