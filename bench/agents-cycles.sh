#!/usr/bin/env bash
# The real cockpit's own memory over agents opened and closed: off screen, in English (its
# recogniser then builds its orders with every call sign and session name in force), six
# cycles each opening 16 agents with `harlunectl ouvrir_agent --cli claude` (the test's fake
# agent under claude's name: the cockpit's side is the same), leaving them 10 s, then closing
# them with `fermer_tout`; the cockpit's anonymous resident memory (RssAnon) after each close,
# once it has settled (every rebuild done, a second without a tenth of CPU).
# Goal: the memory after the last close no more than 10 MiB over the first close's.
# CYCLES_AGENTS (default 16) and CYCLES_NOMBRE (default 6) change the case.
# Usage: bench/agents-cycles.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "RssAnon after the 6th close ≤ the 1st close's + 10 MiB (16 agents a cycle)"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"
agents=${CYCLES_AGENTS:-16}
cycles=${CYCLES_NOMBRE:-6}
faux="$here/../tests/fixtures/terminals/faux-agent.py"
[ -f "$faux" ] || banc_impossible "l'agent factice manque ($faux)"
[ -d /usr/share/pocketsphinx/model/en-us ] || banc_impossible "le modèle anglais de pocketsphinx manque"

rss_anon_mio() { awk '/^RssAnon/{printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# The agents the door's state lists.
nombre_agents() {
    "$bin/harlunectl" etat --json 2>/dev/null | python3 -c '
import json, sys
try:
    d = json.load(sys.stdin)
except Exception:
    print(-1); sys.exit()
d = d.get("data", d)
print(len(d.get("agents", d.get("terminaux", []))))'
}
attendre_agents() { # <count> <seconds>
    local fin=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$fin" ]; do
        [ "$(nombre_agents)" = "$1" ] && return 0
        sleep 0.2
    done
    echo "l'état du cockpit ne montre pas $1 agents en $2 s (il en montre $(nombre_agents))" >&2
    return 1
}

dossier="$work/cockpit"
mkdir -p "$dossier/home/.local/bin" "$dossier/etat" "$dossier/run" "$dossier/tmux" "$dossier/journal"
chmod 700 "$dossier/run"
cp "$faux" "$dossier/home/.local/bin/claude"
chmod +x "$dossier/home/.local/bin/claude"
export XDG_DATA_HOME="$dossier/data" XDG_CONFIG_HOME="$dossier/config" XDG_CACHE_HOME="$dossier/cache"
export HOME="$dossier/home" WX_SUPPORT_DIR="$dossier/etat" XDG_RUNTIME_DIR="$dossier/run"
export TMUX_TMPDIR="$dossier/tmux" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software WX_BREVET=0
export LANG=C.UTF-8 FAUX_AGENT_JOURNAL="$dossier/journal"
unset LC_ALL LC_MESSAGES LANGUAGE TMUX TMUX_PANE HARLUNE_CONTROL_URL HARLUNE_CONTROL_TOKEN
"$bin/wexmoor" >"$dossier/sortie" 2>&1 &
pid=$!
echo "$pid" >"$dossier/pid"
until "$bin/harlunectl" etat >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || banc_impossible "le cockpit s'est arrêté avant d'ouvrir sa porte"
    sleep 0.1
done
attendre_repos "$pid" 300
avant=$(rss_anon_mio "$pid")

mesures=()
for cycle in $(seq "$cycles"); do
    for i in $(seq "$agents"); do
        "$bin/harlunectl" ouvrir_agent --cli claude >/dev/null ||
            banc_impossible "ouvrir_agent a échoué (cycle $cycle, agent $i)"
    done
    attendre_agents "$agents" 120 || banc_impossible "les agents du cycle $cycle ne sont pas tous venus"
    sleep 10
    "$bin/harlunectl" fermer_tout >/dev/null || banc_impossible "fermer_tout a échoué (cycle $cycle)"
    attendre_agents 0 120 || banc_impossible "les agents du cycle $cycle ne sont pas tous partis"
    attendre_repos "$pid" 300
    kill -0 "$pid" 2>/dev/null || banc_impossible "le cockpit s'est arrêté au cycle $cycle"
    mesures+=("$(rss_anon_mio "$pid")")
    echo "cycle $cycle: RssAnon ${mesures[-1]} MiB after the close"
done

croissance=$(python3 -c "print(f'{${mesures[-1]} - ${mesures[0]}:.1f}')")
echo "RssAnon at rest before any agent ${avant} MiB; after each close: $(printf '%s → ' "${mesures[@]}" | sed 's/ → $//') MiB"
banc_but "RssAnon after the last close ≤ the first close's + 10 MiB" "$croissance <= 10" "+$croissance MiB over $((cycles - 1)) cycles"
banc_fin
