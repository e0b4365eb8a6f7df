#!/usr/bin/env bash
# The review of a 50,000-line file with 20,000 changed lines, until its hunk list is ready and
# its first frame drawn, beside `git diff --no-color HEAD -- file` alone, alternated in one run.
# Goals: at most 2× git diff; the GUI thread never waits over 16.7 ms during the capture or
# while the whole diff scrolls.
# Usage: bench/revue-diff.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 2× git diff; the GUI thread never held over 16.7 ms during the captures nor while the diff scrolls"

build=${1:-build}
bench="$build/bench/revue_diff_bench"
[ -x "$bench" ] || banc_impossible "revue_diff_bench introuvable sous $build/bench"

banc_lancer "$bench" 50000 7
ratio=$(sed -n "s/.*, ratio \\([0-9.]\\+\\);.*/\\1/p" <<<"$banc_texte")
capture=$(sed -n 's/.*worst \([0-9.]*\) ms during capture.*/\1/p' <<<"$banc_texte")
defilement=$(sed -n 's/.*capture, \([0-9.]*\) ms while scrolling.*/\1/p' <<<"$banc_texte")
banc_but "≤ 2× git diff" "float('$ratio') <= 2" "${ratio}×"
banc_but "GUI thread ≤ 16.7 ms during the captures" "float('$capture') <= 16.7" "${capture} ms"
banc_but "GUI thread ≤ 16.7 ms while scrolling" "float('$defilement') <= 16.7" "${defilement} ms"
banc_fin
