#!/usr/bin/env bash
# What `etat` costs per agent: the real cockpit off screen (throw-away state), asked `etat`
# through its door by banc-charge, one client in a closed loop (a new connection per request,
# as the companions make them), with no terminal open, then with 32 terminals in tmux (shell
# terminals opened through the door, each having reported « fini » as an agent's hook does,
# so that every one has a status file to read). Beside the round trip, the GUI thread's time
# per call, from the cockpit's own trace (WX_PERF=1, its "porte.etat" lines).
# Goal: with 32 agents, `etat` ≤ 1.5× with none, and the GUI thread ≤ 1 ms per call.
# Usage: bench/etat-agents.sh <build-dir> [seconds per measure, 5]
set -euo pipefail

build=${1:-build}
duree=${2:-5}
agents=32
bin=$(cd "$build/bin" && pwd)
for p in wexmoor banc-charge; do
    [ -x "$bin/$p" ] || { echo "$p introuvable sous $build/bin" >&2; exit 2; }
done
command -v tmux >/dev/null || { echo "tmux manque (scripts/install-deps)" >&2; exit 2; }

work=$(mktemp -d)
cockpit_pid=""
cleanup() {
    [ -n "$cockpit_pid" ] && kill "$cockpit_pid" 2>/dev/null && wait "$cockpit_pid" 2>/dev/null || true
    TMUX_TMPDIR="$work/tmux" tmux kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/tmux" "$work/run" "$work/projet"
chmod 700 "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run" WX_SUPPORT_DIR="$work/etat" TMUX_TMPDIR="$work/tmux" LANG=C.UTF-8
export QT_QPA_PLATFORM=offscreen WX_BREVET=0 WX_PERF=1
unset DBUS_SESSION_BUS_ADDRESS
(cd "$work/projet" && exec "$bin/wexmoor" >/dev/null 2>"$work/trace") &
cockpit_pid=$!
endpoint="$XDG_DATA_HOME/Harlune/porte-commande.json"
for _ in $(seq 300); do [ -s "$endpoint" ] && break; sleep 0.1; done
[ -s "$endpoint" ] || { echo "la porte du cockpit ne s'est pas ouverte" >&2; exit 2; }
champ() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$endpoint" "$1"; }
port=$(champ port)
jeton=$(champ token)

# One door request; prints the reply's JSON. The body goes as UTF-8 (http.client would send a
# text as Latin-1, which the door cannot read: a name such as « Crécerelle » would be lost).
porte() {
    python3 - "$port" "$jeton" "$1" <<'PY'
import http.client, sys
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=30)
c.request("POST", "/action", sys.argv[3].encode(), {"Authorization": "Bearer " + sys.argv[2],
                                                    "Content-Type": "application/json"})
print(c.getresponse().read().decode())
PY
}
nombre_agents() { porte '{"action":"etat"}' | python3 -c "import json,sys; print(len(json.load(sys.stdin)['data']['agents']))"; }

valeur() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
# The median of the GUI thread's "porte.etat" times traced since line $1 of the trace.
gui_ms() {
    tail -n +"$(($1 + 1))" "$work/trace" | python3 -c '
import json, statistics, sys
ms = []
for ligne in sys.stdin:
    try:
        o = json.loads(ligne)
    except ValueError:
        continue
    if o.get("e") == "porte.etat":
        ms.append(o["ms"])
print(f"{statistics.median(ms):.3f}" if ms else "nan")'
}

# A measure: round trips of one closed-loop client (p50, milliseconds), then the GUI thread's
# median per call over the same calls.
mesurer() {
    local depuis r
    "$bin/banc-charge" ferme "$port" "$jeton" 1 1 >/dev/null # warm-up
    depuis=$(wc -l <"$work/trace")
    r=$("$bin/banc-charge" ferme "$port" "$jeton" 1 "$duree")
    [ "$(valeur erreurs "$r")" = 0 ] || { echo "etat a échoué : $r" >&2; exit 2; }
    echo "$(valeur p50 "$r") $(gui_ms "$depuis") $(valeur requetes "$r")"
}

read -r vide_ms vide_gui vide_n < <(mesurer)

for i in $(seq "$agents"); do
    porte "{\"action\":\"shell\",\"commande\":\"exec sleep 100000 # $i\"}" >/dev/null
done
for _ in $(seq 100); do [ "$(nombre_agents)" -ge "$agents" ] && break; sleep 0.2; done
n=$(nombre_agents)
[ "$n" -ge "$agents" ] || { echo "seulement $n terminaux ouverts sur $agents" >&2; exit 2; }
# Each terminal reports, as an agent's hook would, so each has its status file.
porte '{"action":"etat"}' | python3 -c "import json,sys; [print(a['nom']) for a in json.load(sys.stdin)['data']['agents']]" |
    while read -r nom; do
        porte "{\"action\":\"fini\",\"agent\":\"$nom\"}" | python3 -c "import json,sys; sys.exit(not json.load(sys.stdin)['ok'])" ||
            { echo "« fini » refusé pour $nom" >&2; exit 2; }
    done
# The terminals' start settles (tmux, the shells' first screens) before measuring.
sleep 3

read -r plein_ms plein_gui plein_n < <(mesurer)

rapport=$(python3 -c "print(f'{$plein_ms / $vide_ms:.2f}')")
echo "etat, un client en boucle fermée, ${duree} s par mesure (médianes)"
echo "    sans agent   : ${vide_ms} ms l'aller-retour, fil graphique ${vide_gui} ms par appel ($vide_n appels)"
echo "    $agents agents    : ${plein_ms} ms l'aller-retour, fil graphique ${plein_gui} ms par appel ($plein_n appels)"
echo "    $agents agents / sans agent = ${rapport}×"
if python3 -c "import sys; sys.exit(0 if $rapport <= 1.5 and $plein_gui <= 1.0 else 1)"; then
    echo "etat-agents.sh: met — $agents agents ${rapport}× sans agent (but ≤ 1,5×), fil graphique ${plein_gui} ms par appel (but ≤ 1 ms)"
else
    echo "etat-agents.sh: NOT met — $agents agents ${rapport}× sans agent (but ≤ 1,5×), fil graphique ${plein_gui} ms par appel (but ≤ 1 ms)"
    exit 1
fi
