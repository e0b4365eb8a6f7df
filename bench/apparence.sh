#!/usr/bin/env bash
# The settings window opened on its appearance page with fifteen 3840 x 2160 wallpapers, to the
# frame that shows every thumbnail and again once they are cached, beside a plain scaled-decode
# loop over the same files; three rounds, each a fresh program making the loop then the window.
# Usage: bench/apparence.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/rondes.sh"
banc_objectif "every thumbnail drawn ≤ 1.3× the scaled-decode loop plus one frame; cached, first frame under 50 ms"
build=${1:-build}
exe="$build/bench/apparence_bench"
[ -x "$exe" ] || exe=$(find "$build" -name apparence_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "apparence_bench introuvable sous $build"
boucles=() vignettes=() caches=()
for _ in $(seq "${2:-3}"); do
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software} banc_tour "$exe"
    boucles+=("$(banc_figure '^scaled-decode loop: \([0-9.]*\) ms.*')")
    vignettes+=("$(banc_figure '.*every thumbnail drawn \([0-9.]*\) ms.*')")
    caches+=("$(banc_figure '.*cached: first frame \([0-9.]*\) ms.*')")
done
banc_paire "every thumbnail drawn" ms "window ${vignettes[*]}" "loop ${boucles[*]}"
echo "cached, first frame: $(banc_resume "${caches[@]}") ms (min / median / max)"
boucle=$(banc_mediane "${boucles[@]}")
banc_but "every thumbnail drawn ≤ 1.3× the loop plus one frame" \
    "$(banc_mediane "${vignettes[@]}") <= 1.3 * $boucle + 1000 / 60" "${banc_rapport}× the loop's median"
banc_but "cached, first frame under 50 ms" "$(banc_mediane "${caches[@]}") < 50" "$(banc_mediane "${caches[@]}") ms median"
banc_fin
