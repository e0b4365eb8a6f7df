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
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "with 32 agents, etat ≤ 1.5× with none, and the GUI thread ≤ 1 ms per call"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"
duree=${2:-5}
agents=32
[ -x "$bin/banc-charge" ] || banc_impossible "banc-charge introuvable sous ${1:-build}/bin"
command -v tmux >/dev/null || banc_impossible "tmux manque (scripts/install-deps)"

c="$work/cockpit"
mkdir -p "$c/home" "$c/tmux" "$c/run" "$c/projet"
chmod 700 "$c/run"
export HOME="$c/home" XDG_DATA_HOME="$c/data" XDG_CONFIG_HOME="$c/config" XDG_CACHE_HOME="$c/cache"
export XDG_RUNTIME_DIR="$c/run" WX_SUPPORT_DIR="$c/etat" TMUX_TMPDIR="$c/tmux" LANG=C.UTF-8
export QT_QPA_PLATFORM=offscreen WX_BREVET=0 WX_PERF=1
unset DBUS_SESSION_BUS_ADDRESS
(cd "$c/projet" && exec "$bin/wexmoor" >/dev/null 2>"$c/trace") &
cockpit_pid=$!
echo "$cockpit_pid" >"$c/pid"
porte_du_cockpit 30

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
    tail -n +"$(($1 + 1))" "$c/trace" | python3 -c '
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
    depuis=$(wc -l <"$c/trace")
    r=$("$bin/banc-charge" ferme "$port" "$jeton" 1 "$duree")
    [ "$(valeur erreurs "$r")" = 0 ] || banc_impossible "etat a échoué : $r"
    echo "$(valeur p50 "$r") $(gui_ms "$depuis") $(valeur requetes "$r")"
}

# Each measure starts once the cockpit is at rest: its start-up's work (the speech client's
# voice list, about a second of CPU) would otherwise share the pinned cores with the calls.
attendre_repos "$cockpit_pid"
read -r vide_ms vide_gui vide_n < <(mesurer)

for i in $(seq "$agents"); do
    porte "{\"action\":\"shell\",\"commande\":\"exec sleep 100000 # $i\"}" >/dev/null
done
for _ in $(seq 100); do [ "$(nombre_agents)" -ge "$agents" ] && break; sleep 0.2; done
n=$(nombre_agents)
[ "$n" -ge "$agents" ] || banc_impossible "seulement $n terminaux ouverts sur $agents"
# Each terminal reports, as an agent's hook would, so each has its status file.
porte '{"action":"etat"}' | python3 -c "import json,sys; [print(a['nom']) for a in json.load(sys.stdin)['data']['agents']]" |
    while read -r nom; do
        porte "{\"action\":\"fini\",\"agent\":\"$nom\"}" | python3 -c "import json,sys; sys.exit(not json.load(sys.stdin)['ok'])" ||
            { echo "« fini » refusé pour $nom" >&2; exit 3; }
    done
# The terminals' start settles (tmux, the shells' first screens) before measuring.
attendre_repos "$cockpit_pid"

read -r plein_ms plein_gui plein_n < <(mesurer)

rapport=$(python3 -c "print(f'{$plein_ms / $vide_ms:.2f}')")
echo "etat, un client en boucle fermée, ${duree} s par mesure (médianes)"
echo "    sans agent   : ${vide_ms} ms l'aller-retour, fil graphique ${vide_gui} ms par appel ($vide_n appels)"
echo "    $agents agents    : ${plein_ms} ms l'aller-retour, fil graphique ${plein_gui} ms par appel ($plein_n appels)"
banc_but "$agents agents ≤ 1.5× none" "$rapport <= 1.5" "${rapport}×"
banc_but "GUI thread ≤ 1 ms per call" "$plein_gui <= 1.0" "${plein_gui} ms"
banc_fin
