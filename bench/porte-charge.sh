#!/usr/bin/env bash
# The control door under load, against the real cockpit (off screen, on throw-away state):
#   (a) 200 clients offering 1,000 `etat` requests per second in all, open loop, 10 s;
#   (b) 200 closed-loop clients against the door and against banc-repondeur, a minimal
#       single-threaded responder of the same exchange with the same backlog, in six rounds
#       of 2.5 s taken in turn (door, responder, three times), with the CPU each request costs;
#   (c) 1,000 clients at once;
#   (d) (a) again while 512 idle clients without the token are held (each one the door lets
#       go is replaced at once).
# (a) is also run against the responder, to tell the door's stalls from the machine's.
# Goals: (a) 0 errors, p99 ≤ 20 ms; (b) ≥ 0.8× the responder, CPU per request ≤ 1.3× its; (c) 0 errors, p99 ≤ 300 ms;
# (d) 0 refusals, p99 ≤ 20 ms.
# Usage: bench/porte-charge.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/cockpit.sh"
banc_objectif "(a) 0 errors, p99 ≤ 20 ms; (b) ≥ 0.8× the responder, CPU per request ≤ 1.3× its; (c) 0 errors, p99 ≤ 300 ms; (d) 0 refusals, p99 ≤ 20 ms"

build=${1:-build}
preparer_cockpit "$build"
for p in banc-charge banc-repondeur; do
    [ -x "$bin/$p" ] || banc_impossible "$p introuvable sous $build/bin"
done

cockpit="$work/cockpit"
mkdir -p "$cockpit/home" "$cockpit/run" "$work/repondeur" "$work/tenants"
chmod 700 "$cockpit/run"
export XDG_DATA_HOME="$cockpit/data" XDG_CONFIG_HOME="$cockpit/config" XDG_CACHE_HOME="$cockpit/cache"
export XDG_RUNTIME_DIR="$cockpit/run" HOME="$cockpit/home" WX_SUPPORT_DIR="$cockpit/etat"
export QT_QPA_PLATFORM=offscreen WX_BREVET=0
unset DBUS_SESSION_BUS_ADDRESS
"$bin/wexmoor" >/dev/null 2>&1 &
cockpit_pid=$!
echo "$cockpit_pid" >"$cockpit/pid"
porte_du_cockpit 20

"$bin/banc-repondeur" >"$work/repondeur/port" &
repondeur_pid=$!
echo "$repondeur_pid" >"$work/repondeur/pid"
for _ in $(seq 50); do [ -s "$work/repondeur/port" ] && break; sleep 0.05; done
port_reference=$(head -n1 "$work/repondeur/port")
[ -n "$port_reference" ] || banc_impossible "le répondeur n'a pas ouvert de port"

valeur() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

# The cockpit at rest before anything is measured: its start-up's work (the speech client's
# voice list, about a second of CPU) would otherwise share the cores with the first part.
attendre_repos "$cockpit_pid"
# Warm the door up (first translations, first JSON) before measuring.
"$bin/banc-charge" ferme "$port" "$jeton" 20 1 >/dev/null

# CPU time of a thread, in clock ticks: what each request costs, whatever else the machine runs.
ticks() { awk '{print $14+$15}' "/proc/$1/task/$2/stat"; }
fil_porte=$(grep -l '^porte-commande$' /proc/$cockpit_pid/task/*/comm | head -n1 | cut -d/ -f5)
us_par_requete() { python3 -c "import os; print(f'{($2-$1)*1e6/os.sysconf(\"SC_CLK_TCK\")/$3:.0f}')"; }

a=$("$bin/banc-charge" ouvert "$port" "$jeton" 200 1000 10)
a_reference=$("$bin/banc-charge" ouvert "$port_reference" - 200 1000 10)
# (b) in six rounds of 2.5 s, door and responder in turn (A B A B A B): a change of the
# machine's load during the run falls on both sides alike. Each side's CPU is counted over its
# rounds: the door's two threads, and its whole process (every thread).
cpu_processus() { awk '{print $14+$15}' "/proc/$1/stat"; }
gui_t=0 fil_t=0 proc_t=0 ref_t=0
ronde_porte() {
    local g0 f0 p0 r
    g0=$(ticks "$cockpit_pid" "$cockpit_pid"); f0=$(ticks "$cockpit_pid" "$fil_porte"); p0=$(cpu_processus "$cockpit_pid")
    r=$("$bin/banc-charge" ferme "$port" "$jeton" 200 2.5)
    gui_t=$((gui_t + $(ticks "$cockpit_pid" "$cockpit_pid") - g0)); fil_t=$((fil_t + $(ticks "$cockpit_pid" "$fil_porte") - f0))
    proc_t=$((proc_t + $(cpu_processus "$cockpit_pid") - p0))
    rondes_porte+=("$r")
}
ronde_reference() {
    local r0 r
    r0=$(cpu_processus "$repondeur_pid")
    r=$("$bin/banc-charge" ferme "$port_reference" - 200 2.5)
    ref_t=$((ref_t + $(cpu_processus "$repondeur_pid") - r0))
    rondes_reference+=("$r")
}
rondes_porte=() rondes_reference=()
for _ in 1 2 3; do ronde_porte; ronde_reference; done
somme() { local t=0 r; for r in "${@:2}"; do t=$(python3 -c "print($t + $(valeur "$1" "$r"))"); done; echo "$t"; }
# Each pair's ratio, min / median / max.
ratios=$(python3 -c "
import statistics
p = [$(for r in "${rondes_porte[@]}"; do printf '%s,' "$(valeur rps "$r")"; done)]
q = [$(for r in "${rondes_reference[@]}"; do printf '%s,' "$(valeur rps "$r")"; done)]
x = sorted(a / b for a, b in zip(p, q))
print(f'{x[0]:.2f} / {statistics.median(x):.2f} / {x[-1]:.2f}')")
# The totals last: valeur reads a name's last occurrence.
porte="rondes $(printf '%s | ' "${rondes_porte[@]}")— en tout requetes=$(somme requetes "${rondes_porte[@]}") rps=$(python3 -c "print(f'{$(somme rps "${rondes_porte[@]}") / 3:.0f}')")"
reference="rondes $(printf '%s | ' "${rondes_reference[@]}")— en tout requetes=$(somme requetes "${rondes_reference[@]}") rps=$(python3 -c "print(f'{$(somme rps "${rondes_reference[@]}") / 3:.0f}')")"
c=$("$bin/banc-charge" rafale "$port" "$jeton" 1000)

# 512 strangers that begin a request and say no more; one line once they all hold.
python3 - "$port" 512 >"$work/tenants/prets" <<'PY' &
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
echo "$tenants_pid" >"$work/tenants/pid"
for _ in $(seq 200); do [ -s "$work/tenants/prets" ] && break; sleep 0.05; done
[ -s "$work/tenants/prets" ] || banc_impossible "les 512 clients sans jeton ne tiennent pas"
d=$("$bin/banc-charge" ouvert "$port" "$jeton" 200 1000 10)
# Gone now, and its pid with it: the cleanup must not find a number another process took since.
kill "$tenants_pid" 2>/dev/null || true
rm -f "$work/tenants/pid"

rapport=$(python3 -c "print(f'{$(valeur rps "$porte")/$(valeur rps "$reference"):.2f}')")
n_porte=$(valeur requetes "$porte"); n_reference=$(valeur requetes "$reference")
echo "(a) latence sous charge, 200 clients, 1 000 etat/s, 10 s : $a"
banc_but "(a) 0 errors, p99 ≤ 20 ms" "$(valeur erreurs "$a") == 0 and $(valeur p99 "$a") <= 20" "$(valeur erreurs "$a") errors, p99 $(valeur p99 "$a") ms"
echo "    (le répondeur sous la même charge, pour juger de la machine : $a_reference)"
echo "(b) débit de pointe, 200 clients en boucle fermée, 3 × 2,5 s chacun (porte, répondeur, trois fois)"
echo "    porte      : $porte"
echo "    répondeur  : $reference"
banc_but "(b) ≥ 0.8× the responder" "$rapport >= 0.8" "door / responder ${rapport}×"
us_porte=$(us_par_requete 0 "$proc_t" "$n_porte"); us_reference=$(us_par_requete 0 "$ref_t" "$n_reference")
cpu_rapport=$(python3 -c "print(f'{$us_porte / $us_reference:.2f}')")
echo "    débit porte / répondeur par paire (min / médiane / max) : $ratios"
echo "    CPU par requête : la porte $us_porte µs (fil de la porte $(us_par_requete 0 "$fil_t" "$n_porte") µs," \
     "fil graphique $(us_par_requete 0 "$gui_t" "$n_porte") µs, etat), répondeur $us_reference µs : ${cpu_rapport}×"
banc_but "(b) CPU per request ≤ 1.3× the responder's" "$cpu_rapport <= 1.3" "door / responder ${cpu_rapport}× ($us_porte / $us_reference µs)"
echo "(c) 1 000 clients d'un coup : $c"
banc_but "(c) 0 errors, p99 ≤ 300 ms" "$(valeur erreurs "$c") == 0 and $(valeur p99 "$c") <= 300" "$(valeur erreurs "$c") errors, p99 $(valeur p99 "$c") ms"
echo "(d) comme (a), 512 clients sans jeton tenus : $d"
banc_but "(d) 0 refusals, p99 ≤ 20 ms" "$(valeur erreurs "$d") == 0 and $(valeur p99 "$d") <= 20" "$(valeur erreurs "$d") refusals, p99 $(valeur p99 "$d") ms"
banc_fin
