#!/usr/bin/env bash
# What following a claude transcript adds to the cockpit's resident memory, each case in a
# process of its own: one valid 210 MiB line, 315 MiB with no line feed, 300 MiB appended at
# 10 MiB/s. Three rounds, the three cases taken in turn in each; each case's settled and peak
# growth min / median / max, judged on the median. The figure before, for the same cases,
# stands in bench/README.md.
# Usage: bench/transcripts-memoire.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/rondes.sh"
banc_objectif "each case adds at most 64 MiB, settled and at its peak"

build=${1:-build}
bench="$build/bench/journal_memoire_bench"
[ -x "$bench" ] || banc_impossible "journal_memoire_bench introuvable sous $build/bench"

declare -A poses pics
for _ in 1 2 3; do
    for cas in ligne sansfin flux; do
        QT_QPA_PLATFORM=offscreen banc_tour "$bench" "$cas"
        poses[$cas]+=" $(sed -n 's/.*(\([-+][0-9]*\) MiB settled.*/\1/p' <<<"$banc_texte")"
        pics[$cas]+=" $(sed -n 's/.*, \([-+][0-9]*\) MiB at the peak.*/\1/p' <<<"$banc_texte")"
    done
done
for cas in ligne sansfin flux; do
    read -r -a p <<<"${poses[$cas]}"
    read -r -a q <<<"${pics[$cas]}"
    echo "$cas, ${#p[@]} rounds (min / median / max): settled $(banc_resume "${p[@]}") MiB, peak $(banc_resume "${q[@]}") MiB"
    pose=$(banc_mediane "${p[@]}")
    pic=$(banc_mediane "${q[@]}")
    banc_but "$cas: settled ≤ +64 MiB" "$pose <= 64" "${pose} MiB at the median"
    banc_but "$cas: peak ≤ +64 MiB" "$pic <= 64" "${pic} MiB at the median"
done
banc_fin
