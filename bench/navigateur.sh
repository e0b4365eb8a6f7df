#!/usr/bin/env bash
# A local 1 MB page, from its load until its text (cut at 20,000 characters) is back: in the
# browser card of the real root view, beside a bare QWebEnginePage and a bare WebEngineView of
# the card's page size doing the same, round by round in one run. Goal: the card at most 1.2×
# each. On an X server of its own, twice the cockpit's height so that the bare view's window
# lies below the cockpit's, when Xvfb is there; else off screen.
# Usage: bench/navigateur.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the card ≤ 1.2× the bare QWebEnginePage and ≤ 1.2× the bare WebEngineView"
. "$(dirname "$0")/commun/ecran.sh"

build=${1:-build}
bench="$build/bench/navigateur_bench"
[ -x "$bench" ] || banc_impossible "navigateur_bench introuvable sous $build/bench"

ECRAN_TAILLE=1440x1800 WX_BREVET=0 banc_lancer sur_ecran "$bench" "${2:-9}"
banc_fin
