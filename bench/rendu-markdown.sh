#!/usr/bin/env bash
# A 64 KiB document's blocks and inline marks as the documents' view draws them, beside its
# blocks escaped by Qt. Usage: bench/rendu-markdown.sh <build-dir> [rounds]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "≤ 4× the blocks escaped by Qt (medians)"
build=${1:-build}
exe="$build/bench/rendu_markdown_bench"
[ -x "$exe" ] || exe=$(find "$build" -name rendu_markdown_bench -type f -perm -u+x | head -1)
[ -n "$exe" ] && [ -x "$exe" ] || banc_impossible "rendu_markdown_bench introuvable sous $build"
QT_QPA_PLATFORM=offscreen banc_lancer "$exe" "${2:-9}"
banc_fin
