#!/usr/bin/env bash
# A turn checkpoint of a 20,000-file repository with one change, beside `git stash create` on
# the same repository, in one run. Goal: the checkpoint costs at most 3× the stash.
# Usage: bench/jalons.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "a turn checkpoint ≤ 3× git stash create on the same repository"

build=${1:-build}
bench="$build/bench/jalon_bench"
[ -x "$bench" ] || banc_impossible "jalon_bench introuvable sous $build/bench"

banc_lancer "$bench" 20000 7
ratio=$(sed -n 's/.*ratio \([0-9.]*\).*/\1/p' <<<"$banc_texte")
banc_but "≤ 3× git stash create" "float('$ratio') <= 3" "${ratio}×"
banc_fin
