#!/usr/bin/env bash
# The realtime voice's added latency, each way, beside a bare WebSocket client in one run, with
# the cockpit's root view loaded (bench/realtime/BenchRealtime.cpp). On an X server of its own
# when Xvfb is there, else off screen. Three rounds, each a fresh program measuring the cockpit
# then the bare client; each side's p95 min / median / max over the rounds, the goal judged on
# the medians.
# Usage: bench/realtime.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/rondes.sh"
banc_objectif "the cockpit adds ≤ 20 ms at p95 each way to a bare WebSocket client"
. "$(dirname "$0")/commun/ecran.sh"
build=${1:-build}
bench="$build/bench/realtime_bench"
[ -x "$bench" ] || banc_impossible "realtime_bench introuvable sous $build/bench"

a_cockpit=() a_nu=() b_cockpit=() b_nu=()
for _ in 1 2 3; do
    banc_tour sur_ecran "$bench"
    a_cockpit+=("$(banc_figure '^(a) .*cockpit p50 [0-9.]* ms p95 \([0-9.]*\) ms.*')")
    a_nu+=("$(banc_figure '^(a) .*floor p50 [0-9.]* ms p95 \([0-9.]*\) ms.*')")
    b_cockpit+=("$(banc_figure '^(b) .*cockpit p50 [0-9.]* ms p95 \([0-9.]*\) ms.*')")
    b_nu+=("$(banc_figure '^(b) .*floor p50 [0-9.]* ms p95 \([0-9.]*\) ms.*')")
done
banc_paire "(a) tap -> append received, p95" ms "cockpit ${a_cockpit[*]}" "bare ${a_nu[*]}"
banc_paire "(b) delta sent -> written to the player, p95" ms "cockpit ${b_cockpit[*]}" "bare ${b_nu[*]}"
ajout_a=$(python3 -c "print(f'{$(banc_mediane "${a_cockpit[@]}") - $(banc_mediane "${a_nu[@]}"):.2f}')")
ajout_b=$(python3 -c "print(f'{$(banc_mediane "${b_cockpit[@]}") - $(banc_mediane "${b_nu[@]}"):.2f}')")
banc_but "(a) ≤ 20 ms added at p95" "$ajout_a <= 20" "$ajout_a ms added (medians)"
banc_but "(b) ≤ 20 ms added at p95" "$ajout_b <= 20" "$ajout_b ms added (medians)"
banc_fin
