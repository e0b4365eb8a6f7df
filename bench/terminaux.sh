#!/usr/bin/env bash
# The agent terminals' two benchmarks, each side by side with its reference in one run:
# output throughput (the cockpit's pty and screen model beside a bare pty reader) and
# delivery until confirmed (the cockpit beside tmux send-keys + capture-pane polling).
# Usage: bench/terminaux.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "(1) 64 MiB of output ≤ 1.5× a bare pty reader, the GUI thread never busy over 16.7 ms; (2) a paste confirmed ≤ 1.5× tmux send-keys with capture-pane polled"

build=${1:-build}
ici=$(cd "$(dirname "$0")" && pwd)
for p in debit-terminal livraison-terminal; do
    [ -x "$build/bench/$p" ] || banc_impossible "$p introuvable sous $build/bench"
done
export QT_QPA_PLATFORM=offscreen
banc_lancer "$build/bench/debit-terminal" 3
banc_lancer "$build/bench/livraison-terminal" "$ici/../tests/fixtures/terminals/faux-agent.py" 30
banc_fin
