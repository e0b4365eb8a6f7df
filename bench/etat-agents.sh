#!/usr/bin/env bash
# What `etat` costs per agent: the real cockpit off screen (throw-away state), asked `etat`
# through its door by banc-charge, one client in a closed loop (a new connection per request,
# as the companions make them), with no terminal open, then with 32 terminals in tmux (shell
# terminals opened through the door, each having reported « fini » as an agent's hook does,
# so that every one has a status file to read). Beside the round trip, the GUI thread's time
# per call, from the cockpit's own trace (WX_PERF=1, its "porte.etat" lines). Two cockpits, one
# left with none and one given the 32 terminals, measured in turn over three rounds (A B A B A B);
# each side's min / median / max over the rounds, the goals judged on the medians.
# Goal: with 32 agents, `etat` ≤ 1.5× with none, and the GUI thread ≤ 1 ms per call.
# Usage: bench/etat-agents.sh <build-dir> [seconds per measure, 5]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/rondes.sh"
banc_objectif "with 32 agents, etat ≤ 1.5× with none, and the GUI thread ≤ 1 ms per call"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"
duree=${2:-5}
agents=32
[ -x "$bin/banc-charge" ] || banc_impossible "banc-charge introuvable sous ${1:-build}/bin"
command -v tmux >/dev/null || banc_impossible "tmux manque (scripts/install-deps)"

# Starts a cockpit of its own in $work/$1 and waits for its door ($work/$1/port and jeton).
demarrer() {
    local c="$work/$1"
    mkdir -p "$c/home" "$c/tmux" "$c/run" "$c/projet"
    chmod 700 "$c/run"
    (
        export HOME="$c/home" XDG_DATA_HOME="$c/data" XDG_CONFIG_HOME="$c/config" XDG_CACHE_HOME="$c/cache"
        export XDG_RUNTIME_DIR="$c/run" WX_SUPPORT_DIR="$c/etat" TMUX_TMPDIR="$c/tmux" LANG=C.UTF-8
        export QT_QPA_PLATFORM=offscreen WX_BREVET=0 WX_PERF=1
        unset DBUS_SESSION_BUS_ADDRESS
        cd "$c/projet" && exec "$bin/wexmoor" >/dev/null 2>"$c/trace"
    ) &
    echo "$!" >"$c/pid"
    XDG_DATA_HOME="$c/data" porte_du_cockpit 30
    echo "$port" >"$c/port"
    echo "$jeton" >"$c/jeton"
}
choisir() { c="$work/$1"; port=$(cat "$c/port"); jeton=$(cat "$c/jeton"); cockpit_pid=$(cat "$c/pid"); }

# One door request to the chosen cockpit; prints the reply's JSON. The body goes as UTF-8
# (http.client would send a text as Latin-1, which the door cannot read: a name such as
# « Crécerelle » would be lost).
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
# The median of the GUI thread's "porte.etat" times traced since line $1 of the trace ("nan"
# when the door told every state itself).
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
print(f"{statistics.median(ms):.3f} {len(ms)}" if ms else "nan 0")'
}

# A measure of the chosen cockpit once at rest: round trips of one closed-loop client (p50,
# milliseconds), then the GUI thread's median per call over the same calls and how many it made.
mesurer() {
    local depuis r
    attendre_repos "$cockpit_pid"
    "$bin/banc-charge" ferme "$port" "$jeton" 1 1 >/dev/null # warm-up
    depuis=$(wc -l <"$c/trace")
    r=$("$bin/banc-charge" ferme "$port" "$jeton" 1 "$duree")
    [ "$(valeur erreurs "$r")" = 0 ] || banc_impossible "etat a échoué : $r"
    echo "$(valeur p50 "$r") $(gui_ms "$depuis") $(valeur requetes "$r")"
}

demarrer vide
demarrer plein
choisir plein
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

vide_ms=() vide_gui=() plein_ms=() plein_gui=()
for ronde in 1 2 3; do
    choisir vide
    read -r ms gui appels n < <(mesurer)
    vide_ms+=("$ms") vide_gui+=("$gui")
    echo "ronde $ronde, sans agent : ${ms} ms l'aller-retour ($n appels), fil graphique ${gui} ms par appel ($appels appels)"
    choisir plein
    read -r ms gui appels n < <(mesurer)
    plein_ms+=("$ms") plein_gui+=("$gui")
    echo "ronde $ronde, $agents agents : ${ms} ms l'aller-retour ($n appels), fil graphique ${gui} ms par appel ($appels appels)"
done

echo "etat, un client en boucle fermée, ${duree} s par mesure"
banc_paire "etat round trip (p50 of each measure)" ms "$agents-agents ${plein_ms[*]}" "none ${vide_ms[*]}"
rapport=$banc_rapport
plein_gui_med=$(banc_mediane "${plein_gui[@]}")
echo "GUI thread per call with $agents agents (min / median / max): $(banc_resume "${plein_gui[@]}") ms; with none: ${vide_gui[*]} ms"
banc_but "$agents agents ≤ 1.5× none" "$rapport <= 1.5" "${rapport}×"
banc_but "GUI thread ≤ 1 ms per call" "$plein_gui_med <= 1.0" "${plein_gui_med} ms"
banc_fin
