#!/usr/bin/env bash
# What following a claude transcript adds to the cockpit's resident memory, each case in a
# process of its own: one valid 210 MiB line, 315 MiB with no line feed, 300 MiB appended at
# 10 MiB/s. The figure before, for the same cases, stands in bench/README.md.
# Usage: bench/transcripts-memoire.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "each case adds at most 64 MiB, settled and at its peak"

build=${1:-build}
bench="$build/bench/journal_memoire_bench"
[ -x "$bench" ] || banc_impossible "journal_memoire_bench introuvable sous $build/bench"

for cas in ligne sansfin flux; do
    QT_QPA_PLATFORM=offscreen banc_lancer "$bench" "$cas"
    pose=$(sed -n 's/.*(\([-+][0-9]*\) MiB settled.*/\1/p' <<<"$banc_texte")
    pic=$(sed -n 's/.*, \([-+][0-9]*\) MiB at the peak.*/\1/p' <<<"$banc_texte")
    banc_but "$cas: settled ≤ +64 MiB" "int('$pose') <= 64" "${pose} MiB"
    banc_but "$cas: peak ≤ +64 MiB" "int('$pic') <= 64" "${pic} MiB"
done
banc_fin
