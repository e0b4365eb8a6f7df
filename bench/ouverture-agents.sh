#!/usr/bin/env bash
# Many agents opened at once with the real tools (claude, codex, gemini against the local
# stand-in of their model APIs, bench/ouverture/BenchOuvertureAgents.cpp): 4, 16 and 32 claude
# agents, then 15 agents of the three tools in turn, each opened through the real cockpit's
# door (off screen) one after the other, until the door's state says every one is at rest,
# waiting for input. Beside it, in the same run, a plain loop starting the same tools in tmux,
# three at once, each start over once its tool says it is ready (claude's SessionStart hook,
# the others' prompt in the pane). The cockpit and the loop run on BANC_COEURS (default 0-1);
# the agents' tmux servers keep every core.
# OUVERTURE_CAS lists other cases ("<agents>:<tools,…>", space-separated).
# Goal: every agent live within 1.3× the loop's time, in each case.
# Usage: bench/ouverture-agents.sh <build-dir>
set -euo pipefail

build=${1:-build}
bench="$build/bench/ouverture_agents_bench"
[ -x "$bench" ] || { echo "ouverture_agents_bench introuvable sous $build/bench" >&2; exit 2; }
[ -x "$build/agents-reels/node_modules/.bin/claude" ] ||
    { echo "les outils réels manquent sous $build/agents-reels (scripts/install-deps --tests)" >&2; exit 2; }
export BANC_COEURS=${BANC_COEURS:-0-1}

lignes=()
for cas in ${OUVERTURE_CAS:-4:claude 16:claude 32:claude 15:claude,codex,gemini}; do
    if ! ligne=$("$bench" "${cas%%:*}" "${cas#*:}" --gtest_brief=1 2>"$build/bench/ouverture-agents.err" | tail -n 1); then
        echo "ouverture-agents.sh: le banc n'a pas pu tourner (${cas}) :" >&2
        tail -n 30 "$build/bench/ouverture-agents.err" >&2
        exit 2
    fi
    lignes+=("$ligne")
done

python3 - "${lignes[@]}" <<'PY'
import json, sys
but = 1.3
manques = []
for l in sys.argv[1:]:
    r = json.loads(l)
    if "erreur" in r:
        print("ouverture-agents.sh:", r["erreur"]); sys.exit(2)
    c, b = r["cockpit"], r["boucle"]
    if not (c["tous"] and b["tous"]):
        print(f"{r['agents']} agents : pas tous vivants (cockpit {c['tous']}, boucle {b['tous']})"); sys.exit(2)
    ratio = c["total"] / b["total"]
    appels = c["appels"]
    outils = "+".join(r["outils"])
    print(f"{r['agents']:>3} agents ({outils}) : cockpit {c['total']:.2f} s, boucle {b['total']:.2f} s, "
          f"{ratio:.2f}× ; les ouvertures par la porte {c['ouvertes']:.2f} s "
          f"({min(appels) * 1000:.0f}–{max(appels) * 1000:.0f} ms l'une)")
    if ratio > but:
        manques.append(f"{r['agents']} agents {ratio:.2f}×")
print(f"but : chaque agent vivant en ≤ {but}× le temps de la boucle")
if manques:
    print("ouverture-agents.sh: NOT met — " + ", ".join(manques))
    sys.exit(1)
print("ouverture-agents.sh: met")
PY
