#!/usr/bin/env bash
# Many agents opened at once with the real tools (claude, codex, gemini against the local
# stand-in of their model APIs, bench/ouverture/BenchOuvertureAgents.cpp): 4, 16 and 32 claude
# agents, then 15 agents of the three tools in turn, each opened through the real cockpit's
# door (off screen) one after the other, until the door's state says every one is at rest,
# waiting for input. Beside it, in the same run, a plain loop starting the same tools in tmux
# with the cockpit's start rule: three at once, each start over once its tool says it is ready
# (claude's SessionStart hook, the others' prompt in the pane), each tool started 0.35 s after
# its slot, the moment the cockpit gives a card to show before its tool; and the same loop
# without that moment, printed for comparison. The cockpit and the loops run on BANC_COEURS
# (default 0-1); the agents' tmux servers keep every core.
# Each case runs OUVERTURE_RONDES rounds (default 3) of the cockpit, the loop and the bare
# loop in turn, and prints min / median / max of each, and beside the verdict the time from the
# last start to every agent live, the cockpit's against the bare loop's.
# OUVERTURE_CAS lists other cases ("<agents>:<tools,…>", space-separated).
# Goal: every agent live within 1.3× the loop's time, in each case.
# Usage: bench/ouverture-agents.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "every agent live within 1.3× the loop's time, in each case"

build=${1:-build}
bench="$build/bench/ouverture_agents_bench"
[ -x "$bench" ] || banc_impossible "ouverture_agents_bench introuvable sous $build/bench"
[ -x "$build/agents-reels/node_modules/.bin/claude" ] ||
    banc_impossible "les outils réels manquent sous $build/agents-reels (scripts/install-deps --tests)"
export BANC_COEURS=${BANC_COEURS:-0-1}

# Each case's standard error, shown when it could not run.
erreurs=$(mktemp)
banc_nettoyage 'rm -f "$erreurs"'
lignes=()
for cas in ${OUVERTURE_CAS:-4:claude 16:claude 32:claude 15:claude,codex,gemini}; do
    if ! ligne=$("$bench" "${cas%%:*}" "${cas#*:}" --gtest_brief=1 2>"$erreurs" | tail -n 1); then
        tail -n 30 "$erreurs" >&2
        banc_impossible "le banc n'a pas pu tourner (${cas})"
    fi
    lignes+=("$ligne")
done

# A case whose agents did not all come alive has no figure: status 2, its reason on stderr.
banc_lancer python3 - "${lignes[@]}" <<'PY'
import json, statistics, sys
but = 1.3
def mmm(x):
    x = sorted(x)
    return f"{x[0]:.2f} / {statistics.median(x):.2f} / {x[-1]:.2f}"
resultats = []
for l in sys.argv[1:]:
    r = json.loads(l)
    if "erreur" in r:
        print(r["erreur"], file=sys.stderr); sys.exit(2)
    rondes = r["rondes"]
    for ronde in rondes:
        c, b, nue = ronde["cockpit"], ronde["boucle"], ronde["boucleNue"]
        if not (c["tous"] and b["tous"] and nue["tous"]):
            print(f"{r['agents']} agents : pas tous vivants (cockpit {c['tous']}, boucle {b['tous']}, boucle nue {nue['tous']})", file=sys.stderr); sys.exit(2)
    cs = [x["cockpit"]["total"] for x in rondes]
    bs = [x["boucle"]["total"] for x in rondes]
    ns = [x["boucleNue"]["total"] for x in rondes]
    # From the last start to every agent live: what follows the start rule's own waits.
    queue_c = [x["cockpit"]["total"] - x["cockpit"]["dernierDepart"] for x in rondes]
    queue_n = [x["boucleNue"]["total"] - x["boucleNue"]["dernierDepart"] for x in rondes]
    ratio = statistics.median(cs) / statistics.median(bs)
    appels = [a for x in rondes for a in x["cockpit"]["appels"]]
    outils = "+".join(r["outils"])
    print(f"{r['agents']:>3} agents ({outils}), {len(rondes)} rondes (min / médiane / max) : cockpit {mmm(cs)} s, "
          f"boucle {mmm(bs)} s, {ratio:.2f}× (par ronde {mmm([c / b for c, b in zip(cs, bs)])}×) ; "
          f"boucle nue {mmm(ns)} s, {statistics.median(cs) / statistics.median(ns):.2f}× ; "
          f"du dernier départ à tous vivants : cockpit {mmm(queue_c)} s, boucle nue {mmm(queue_n)} s "
          f"({statistics.median(queue_c) / statistics.median(queue_n):.2f}×) ; "
          f"ouvertures par la porte {min(appels) * 1000:.0f}–{max(appels) * 1000:.0f} ms l'une")
    resultats.append((f"{r['agents']} agents ({outils})", ratio))
for cas, ratio in resultats:
    print(f"goal ({cas} live in ≤ {but}× the loop's time, medians): {ratio:.2f}×, {'met' if ratio <= but else 'NOT met'}")
sys.exit(0 if all(ratio <= but for _, ratio in resultats) else 1)
PY
banc_fin
