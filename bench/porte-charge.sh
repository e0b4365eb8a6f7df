#!/usr/bin/env bash
# The control door under load, against the real cockpit (off screen, on throw-away state):
#   (a) 200 clients offering 1,000 `etat` requests per second in all, open loop, 10 s;
#   (b) 200 closed-loop clients for 5 s against the door, then against banc-repondeur, a
#       minimal single-threaded responder of the same exchange with the same backlog;
#   (c) 1,000 clients at once;
#   (d) (a) again while 512 idle clients without the token are held (each one the door lets
#       go is replaced at once).
# (a) is also run against the responder, to tell the door's stalls from the machine's.
# Usage: bench/porte-charge.sh <build-dir>
set -euo pipefail

build=${1:-build}
bin=$(cd "$build/bin" && pwd)
for p in wexmoor banc-charge banc-repondeur; do
    [ -x "$bin/$p" ] || { echo "$p introuvable sous $build/bin" >&2; exit 2; }
done

work=$(mktemp -d)
cockpit_pid=""
repondeur_pid=""
tenants_pid=""
cleanup() {
    [ -n "$cockpit_pid" ] && kill "$cockpit_pid" 2>/dev/null && wait "$cockpit_pid" 2>/dev/null || true
    [ -n "$repondeur_pid" ] && kill "$repondeur_pid" 2>/dev/null || true
    [ -n "$tenants_pid" ] && kill "$tenants_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export HOME="$work/home" WX_SUPPORT_DIR="$work/etat" QT_QPA_PLATFORM=offscreen WX_BREVET=0
mkdir -p "$HOME"
"$bin/wexmoor" >/dev/null 2>&1 &
cockpit_pid=$!
endpoint="$XDG_DATA_HOME/Harlune/porte-commande.json"
for _ in $(seq 200); do [ -s "$endpoint" ] && break; sleep 0.1; done
[ -s "$endpoint" ] || { echo "la porte du cockpit ne s'est pas ouverte" >&2; exit 2; }
champ() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$endpoint" "$1"; }
port=$(champ port)
jeton=$(champ token)

"$bin/banc-repondeur" >"$work/repondeur" &
repondeur_pid=$!
for _ in $(seq 50); do [ -s "$work/repondeur" ] && break; sleep 0.05; done
port_reference=$(head -n1 "$work/repondeur")

valeur() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
verdict() { if python3 -c "import sys; sys.exit(0 if $1 else 1)"; then echo "tenu"; else echo "MANQUÉ"; fi; }

# Warm the door up (first translations, first JSON) before measuring.
"$bin/banc-charge" ferme "$port" "$jeton" 20 1 >/dev/null

# CPU time of a thread, in clock ticks: what each request costs, whatever else the machine runs.
ticks() { awk '{print $14+$15}' "/proc/$1/task/$2/stat"; }
fil_porte=$(grep -l '^porte-commande$' /proc/$cockpit_pid/task/*/comm | head -n1 | cut -d/ -f5)
us_par_requete() { python3 -c "import os; print(f'{($2-$1)*1e6/os.sysconf(\"SC_CLK_TCK\")/$3:.0f}')"; }

a=$("$bin/banc-charge" ouvert "$port" "$jeton" 200 1000 10)
a_reference=$("$bin/banc-charge" ouvert "$port_reference" - 200 1000 10)
gui0=$(ticks "$cockpit_pid" "$cockpit_pid"); fil0=$(ticks "$cockpit_pid" "$fil_porte")
porte=$("$bin/banc-charge" ferme "$port" "$jeton" 200 5)
gui1=$(ticks "$cockpit_pid" "$cockpit_pid"); fil1=$(ticks "$cockpit_pid" "$fil_porte")
ref0=$(ticks "$repondeur_pid" "$repondeur_pid")
reference=$("$bin/banc-charge" ferme "$port_reference" - 200 5)
ref1=$(ticks "$repondeur_pid" "$repondeur_pid")
c=$("$bin/banc-charge" rafale "$port" "$jeton" 1000)

# 512 strangers that begin a request and say no more; one line once they all hold.
python3 - "$port" 512 >"$work/tenants" <<'PY' &
import resource, select, socket, sys, time
port, n = int(sys.argv[1]), int(sys.argv[2])
resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],) * 2)
def tenant():
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /action HTTP/1.1\r\n")
    return s
tenants = [tenant() for _ in range(n)]
print("prets", flush=True)
while True:
    prets = select.select(tenants, [], [], 1.0)[0]
    for s in prets:
        tenants.remove(s)
        s.close()
        tenants.append(tenant())
PY
tenants_pid=$!
for _ in $(seq 200); do [ -s "$work/tenants" ] && break; sleep 0.05; done
[ -s "$work/tenants" ] || { echo "les 512 clients sans jeton ne tiennent pas" >&2; exit 2; }
d=$("$bin/banc-charge" ouvert "$port" "$jeton" 200 1000 10)
kill "$tenants_pid" 2>/dev/null || true
tenants_pid=""

rapport=$(python3 -c "print(f'{$(valeur rps "$porte")/$(valeur rps "$reference"):.2f}')")
echo "(a) latence sous charge, 200 clients, 1 000 etat/s, 10 s : $a"
echo "    but : 0 erreur, p99 ≤ 20 ms — $(verdict "$(valeur erreurs "$a") == 0 and $(valeur p99 "$a") <= 20")"
echo "    (le répondeur sous la même charge, pour juger de la machine : $a_reference)"
echo "(b) débit de pointe, 200 clients en boucle fermée, 5 s"
echo "    porte      : $porte"
echo "    répondeur  : $reference"
echo "    porte / répondeur = $rapport — but ≥ 0,8 : $(verdict "$rapport >= 0.8")"
n_porte=$(valeur requetes "$porte"); n_reference=$(valeur requetes "$reference")
echo "    CPU par requête : fil de la porte $(us_par_requete "$fil0" "$fil1" "$n_porte") µs," \
     "fil graphique $(us_par_requete "$gui0" "$gui1" "$n_porte") µs (etat)," \
     "répondeur $(us_par_requete "$ref0" "$ref1" "$n_reference") µs"
echo "(c) 1 000 clients d'un coup : $c"
echo "    but : 0 erreur, p99 ≤ 300 ms — $(verdict "$(valeur erreurs "$c") == 0 and $(valeur p99 "$c") <= 300")"
echo "(d) comme (a), 512 clients sans jeton tenus : $d"
echo "    but : 0 refus, p99 ≤ 20 ms — $(verdict "$(valeur erreurs "$d") == 0 and $(valeur p99 "$d") <= 20")"
