#!/usr/bin/env bash
# A 64 MiB claude transcript replayed into a journal conversation beside a plain QJsonDocument
# line loop, three rounds of the two in turn. Goals: at most 2× the loop, and the GUI thread never held longer than
# one 60 Hz frame (16.7 ms).
# Usage: bench/transcripts.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 2× the plain QJsonDocument line loop; the GUI thread never held over 16.7 ms"

build=${1:-build}
bench="$build/bench/rejeu_bench"
[ -x "$bench" ] || banc_impossible "rejeu_bench introuvable sous $build/bench"

# Three rounds, each the loop then the replay (the program runs both in turn): min / median /
# max of each, the ratio of the medians.
replays=() boucles=() ecarts=()
for _ in 1 2 3; do
    QT_QPA_PLATFORM=offscreen banc_lancer "$bench" 64
    replays+=("$(sed -n 's/.*: replay \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")")
    boucles+=("$(sed -n 's/.*QJsonDocument loop \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")")
    ecarts+=("$(sed -n 's/.*longest GUI gap \([0-9.]*\) ms.*/\1/p' <<<"$banc_texte")")
done
read -r ratio ecart < <(python3 -c "
import statistics
r = sorted([${replays[*]/%/,}]); b = sorted([${boucles[*]/%/,}]); e = [${ecarts[*]/%/,}]
print(f'replay {r[0]:.1f} / {statistics.median(r):.1f} / {r[-1]:.1f} ms, loop {b[0]:.1f} / {statistics.median(b):.1f} / {b[-1]:.1f} ms (min / median / max of 3 rounds)', file=__import__('sys').stderr)
print(f'{statistics.median(r) / statistics.median(b):.2f} {max(e):.1f}')")
banc_but "≤ 2× the loop" "float('$ratio') <= 2" "${ratio}×"
banc_but "GUI gap ≤ 16.7 ms" "float('$ecart') <= 16.7" "${ecart} ms"
banc_fin
