#!/usr/bin/env bash
# One `harlunectl etat` round trip, against banc-repondeur standing in for the door (it
# answers every POST with an `etat` reply), beside banc-client-porte, the least C client
# making the same POST, in the same hyperfine run; `harlunectl --help` (no socket) and curl
# are timed beside them for the record; six rounds, the commands in turn in each.
# Goal: harlunectl etat ≤ 2× the C client (medians of the rounds' means).
# Usage: bench/harlunectl-etat.sh <build-dir>   (pin it with taskset to keep it fair)
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
objectif=2.0
banc_objectif "one \`harlunectl etat\` ≤ ${objectif}× the least C client making the same POST"

build=${1:-build}
bin=$(cd "$build/bin" 2>/dev/null && pwd) || banc_impossible "pas de dossier $build/bin"
for p in harlunectl banc-repondeur banc-client-porte; do
    [ -x "$bin/$p" ] || banc_impossible "$p introuvable sous $build/bin"
done
command -v hyperfine >/dev/null || banc_impossible "hyperfine manque"

work=$(mktemp -d)
repondeur_pid=""
banc_nettoyage '[ -n "$repondeur_pid" ] && kill "$repondeur_pid" 2>/dev/null; rm -rf "$work"'

"$bin/banc-repondeur" >"$work/port" &
repondeur_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -n1 "$work/port")
[ -n "$port" ] || banc_impossible "le répondeur n'a pas ouvert de port"
jeton=bench-token

# harlunectl finds the stand-in through its endpoint file, as it finds the cockpit.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_DATA_HOME/Harlune"
printf '{"host":"127.0.0.1","pid":%d,"port":%d,"token":"%s"}' "$repondeur_pid" "$port" "$jeton" \
    >"$XDG_DATA_HOME/Harlune/porte-commande.json"

# Both sides must have an answer before anything is timed.
"$bin/harlunectl" etat >/dev/null || banc_impossible "harlunectl etat a échoué"
"$bin/banc-client-porte" "$port" "$jeton" >/dev/null || banc_impossible "le client C a échoué"

commandes=(--command-name "harlunectl etat" "$bin/harlunectl etat"
           --command-name "client C" "$bin/banc-client-porte $port $jeton"
           --command-name "harlunectl --help" "$bin/harlunectl --help")
if command -v curl >/dev/null; then
    commandes+=(--command-name "curl POST"
                "curl -s -o /dev/null -X POST -H 'Authorization: Bearer $jeton' -H 'Content-Type: application/json' --data '{\"action\":\"etat\"}' http://127.0.0.1:$port/action")
fi
# Six rounds of 100 calls a command, the commands taken in turn in each round: a change of the
# machine's load falls on every side alike.
for ronde in 1 2 3 4 5 6; do
    hyperfine --warmup 10 --runs 100 -N --style basic --export-json "$work/mesures-$ronde.json" "${commandes[@]}" \
        >"$work/hyperfine.txt" 2>&1 ||
        { cat "$work/hyperfine.txt" >&2; banc_impossible "hyperfine a échoué"; }
done

# The table, then the ratio of the medians of the rounds' means alone on the last line, for
# the check.
sortie=$(python3 - "$work"/mesures-*.json <<'PY'
import json, statistics, sys
rondes = [{r["command"]: r for r in json.load(open(f))["results"]} for f in sys.argv[1:]]
def mmm(v):
    v = sorted(v)
    return f"{v[0] * 1e3:6.2f} / {statistics.median(v) * 1e3:6.2f} / {v[-1] * 1e3:6.2f} ms"
for commande in rondes[0]:
    print(f"  {commande:<18} rounds' means min / median / max {mmm([r[commande]['mean'] for r in rondes])}")
ctl = statistics.median(r["harlunectl etat"]["mean"] for r in rondes)
c = statistics.median(r["client C"]["mean"] for r in rondes)
par_ronde = sorted(r["harlunectl etat"]["mean"] / r["client C"]["mean"] for r in rondes)
print(f"  harlunectl etat / client C: {ctl / c:.2f}× (rounds {par_ronde[0]:.2f} / {statistics.median(par_ronde):.2f} / {par_ronde[-1]:.2f}×)")
print(f"{ctl / c:.2f}")
PY
)
rapport=${sortie##*$'\n'}
printf '%s\n' "${sortie%$'\n'*}"
banc_but "harlunectl etat ≤ ${objectif}× the C client, rounds' means" "$rapport <= $objectif" "${rapport}×"
banc_fin
