#!/usr/bin/env bash
# The agent terminals' two benchmarks, each side by side with its reference in one run:
# output throughput (the cockpit's pty and screen model beside a bare pty reader) and
# delivery until confirmed (the cockpit beside tmux send-keys + capture-pane polling).
# Usage: bench/terminaux.sh <build-dir>
set -uo pipefail

build=${1:-build}
ici=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
statut=0
"$build/bench/debit-terminal" 3 2>/dev/null || statut=1
"$build/bench/livraison-terminal" "$ici/../tests/fixtures/terminals/faux-agent.py" 30 2>/dev/null || statut=1
exit $statut
