#!/usr/bin/env bash
# Four busy agents: the real cockpit on an X server of its own (1440 × 900), on a machine whose
# GL is Mesa's llvmpipe (the renderer it picks there), opens four agents whose tool prints 200
# lines a second in tmux; beside it, in the same run, four xterms on another X server and four
# kittys (OpenGL on the same llvmpipe) on a third, attached to the same four tmux sessions
# (read-only, without a say in the windows' size, each the size of the cockpit's card for it),
# so all three draw the same output at the same time. The CPU of each side over 60 s, from
# /proc/<pid>/stat: the cockpit's process, the four xterms', the four kittys' (each with its
# helper processes), and each side's X server.
# Goal: the cockpit ≤ 0.5× the four kittys, and ≤ 3× the four xterms counting each side's X
# server (xterm has its text drawn by its server, the cockpit and kitty draw their own frames).
# Usage: bench/terminaux-occupes.sh <build-dir> [seconds measured, 60]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
. "$(dirname "$0")/commun/cockpit.sh"
banc_objectif "four agents printing 200 lines/s each on llvmpipe: the cockpit ≤ 0.5× four kittys' CPU, and ≤ 3× four xterms' counting the X servers"

duree=${2:-60}
ici=$(cd "$(dirname "$0")" && pwd)
for p in Xvfb xterm kitty xdotool tmux python3; do
    command -v "$p" >/dev/null || banc_impossible "$p manque (scripts/install-deps --tests)"
done
preparer_cockpit "${1:-build}"

maison="$work/cockpit/home"
mkdir -p "$maison/.local/bin" "$maison/brelvo" "$work/cockpit/tmux" "$work/cockpit/run" "$work/cockpit/etat"
chmod 700 "$work/cockpit/run"
cp "$ici/terminaux/bavard.py" "$maison/.local/bin/claude"
chmod +x "$maison/.local/bin/claude"
# No warm brain process, and a brain address nothing listens on: nothing leaves the machine.
printf 'BRAIN_WARM=0\nHARLUNE_LLM_BASE=http://127.0.0.1:9\n' >"$maison/brelvo/.env"

export HOME="$maison" TMUX_TMPDIR="$work/cockpit/tmux" XDG_RUNTIME_DIR="$work/cockpit/run"
export XDG_DATA_HOME="$maison/.local/share" XDG_CONFIG_HOME="$maison/.config" XDG_CACHE_HOME="$maison/.cache"
export WX_SUPPORT_DIR="$work/cockpit/etat" LANG=C.UTF-8 WX_BREVET=0 WX_LIVREUR_FAST=1
export PATH="$maison/.local/bin:$PATH"
unset TMUX TMUX_PANE QT_QUICK_BACKEND DBUS_SESSION_BUS_ADDRESS XDG_STATE_HOME

# X servers of their own; their pids go with the cockpit's at exit. exec: $! is the server's
# own pid, not a subshell's (the verdict's traps keep bash from replacing it by the server).
serveur_x() {
    local numero
    exec {fd}< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1440x900x24 2>/dev/null)
    echo $! >"$work/$1/pid"
    read -r numero <&"$fd"
    echo ":$numero"
}
mkdir -p "$work/xvfb-cockpit" "$work/xvfb-xterm" "$work/xvfb-kitty"
ecran_cockpit=$(serveur_x xvfb-cockpit)
ecran_xterm=$(serveur_x xvfb-xterm)
ecran_kitty=$(serveur_x xvfb-kitty)

DISPLAY=$ecran_cockpit QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 "$bin/wexmoor" >"$work/cockpit/sortie" 2>&1 &
pid=$!
echo "$pid" >"$work/cockpit/pid"
until "$bin/harlunectl" etat >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || banc_impossible "le cockpit s'est arrêté avant d'ouvrir sa porte ($(tail -3 "$work/cockpit/sortie"))"
    sleep 0.2
done
# Past the welcome to the canvas, where the cards show.
sleep 1
DISPLAY=$ecran_cockpit xdotool key Escape
# The start's own work done first (the wake word's models loaded: seconds of a core on a loaded
# host): what is measured is the busy terminals.
attendre_repos "$pid" 180
for _ in 1 2 3 4; do
    "$bin/harlunectl" ouvrir_agent --cli claude >/dev/null || banc_impossible "ouvrir_agent a échoué"
done

# The four sessions printing (their log lines reach tmux), each with the cockpit's client on it.
sessions=()
for _ in $(seq 240); do
    mapfile -t sessions < <(tmux ls -F '#{session_name}' 2>/dev/null || true)
    prets=0
    for s in "${sessions[@]}"; do
        tmux capture-pane -p -t "$s" 2>/dev/null | grep -q '^ligne ' && prets=$((prets + 1))
    done
    [ "${#sessions[@]}" -eq 4 ] && [ "$prets" -eq 4 ] && break
    sleep 0.5
done
[ "${#sessions[@]}" -eq 4 ] && [ "$prets" -eq 4 ] || banc_impossible "les quatre agents n'impriment pas après deux minutes (${#sessions[@]} sessions, $prets actives)"

# The last line number a session shows.
derniere() { tmux capture-pane -p -t "$1" | grep -o '^ligne [0-9]*' | tail -1 | awk '{print $2 + 0}'; }

xterms=() kittys=()
coins=(+0+0 +720+0 +0+450 +720+450)
for s in "${sessions[@]}"; do
    taille=$(tmux list-clients -t "$s" -F '#{client_width}x#{client_height}' | head -1)
    coin=${coins[${#xterms[@]}]}
    DISPLAY=$ecran_xterm xterm -geometry "$taille$coin" -e tmux attach -f ignore-size,read-only -t "$s" >/dev/null 2>&1 &
    xterms+=($!)
    mkdir -p "$work/xterm-${#xterms[@]}"
    echo $! >"$work/xterm-${#xterms[@]}/pid"
    # kitty's defaults, no configuration of the home's.
    DISPLAY=$ecran_kitty LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o remember_window_size=no \
        -o "initial_window_width=${taille%x*}c" -o "initial_window_height=${taille#*x}c" \
        --class "kitty-${#kittys[@]}" tmux attach -f ignore-size,read-only -t "$s" >/dev/null 2>&1 &
    kittys+=($!)
    mkdir -p "$work/kitty-${#kittys[@]}"
    echo $! >"$work/kitty-${#kittys[@]}/pid"
    echo "session $s: card ${taille/x/ × } cells"
done
# Every side settles: every client attached and drawing; the kittys laid out as the xterms are.
sleep 5
for i in "${!kittys[@]}"; do
    coin=${coins[$i]#+}
    fenetre=$(DISPLAY=$ecran_kitty xdotool search --classname "^kitty-$i\$" 2>/dev/null | head -1 || true)
    [ -n "$fenetre" ] && DISPLAY=$ecran_kitty xdotool windowmove "$fenetre" "${coin%+*}" "${coin#*+}"
done
sleep 2
for x in "${xterms[@]}" "${kittys[@]}"; do
    kill -0 "$x" 2>/dev/null || banc_impossible "un xterm ou un kitty s'est arrêté"
done
# kitty keeps helper processes of its own beside the window's: each counts.
kittys_tous=()
for k in "${kittys[@]}"; do
    kittys_tous+=("$k")
    for e in $(pgrep -P "$k" -x kitty || true); do kittys_tous+=("$e"); done
done

xvfb_c=$(cat "$work/xvfb-cockpit/pid") xvfb_x=$(cat "$work/xvfb-xterm/pid") xvfb_k=$(cat "$work/xvfb-kitty/pid")
somme() { local t=0 p; for p in "$@"; do t=$((t + $(cpu_ticks "$p"))); done; echo "$t"; }
declare -A n0
for s in "${sessions[@]}"; do n0[$s]=$(derniere "$s"); done
c0=$(cpu_ticks "$pid") x0=$(somme "${xterms[@]}") k0=$(somme "${kittys_tous[@]}")
sc0=$(cpu_ticks "$xvfb_c") sx0=$(cpu_ticks "$xvfb_x") sk0=$(cpu_ticks "$xvfb_k")
t0=$(date +%s.%N)
sleep "$duree"
c1=$(cpu_ticks "$pid") x1=$(somme "${xterms[@]}") k1=$(somme "${kittys_tous[@]}")
sc1=$(cpu_ticks "$xvfb_c") sx1=$(cpu_ticks "$xvfb_x") sk1=$(cpu_ticks "$xvfb_k")
t1=$(date +%s.%N)
debits=()
for s in "${sessions[@]}"; do debits+=("$(($(derniere "$s") - n0[$s]))"); done
# The cockpit goes before its X server does: a server gone under it is a crash, not an exit.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

banc_lancer python3 - "$(getconf CLK_TCK)" "$t0" "$t1" "$c0" "$c1" "$x0" "$x1" "$k0" "$k1" \
    "$sc0" "$sc1" "$sx0" "$sx1" "$sk0" "$sk1" "${debits[@]}" <<'EOF'
import sys
hz, t0, t1 = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
c0, c1, x0, x1, k0, k1, sc0, sc1, sx0, sx1, sk0, sk1 = map(int, sys.argv[4:16])
lignes = [int(v) for v in sys.argv[16:]]
s = t1 - t0
pct = lambda a, b: 100 * (b - a) / hz / s
cockpit, xterm, kitty = pct(c0, c1), pct(x0, x1), pct(k0, k1)
sc, sx, sk = pct(sc0, sc1), pct(sx0, sx1), pct(sk0, sk1)
print(f"over {s:.1f} s: lines/s per agent " + ", ".join(f"{n / s:.0f}" for n in lignes))
print(f"cockpit {cockpit:.1f} % of a core, four kittys {kitty:.1f} %, four xterms {xterm:.1f} %")
print(f"their X servers: cockpit's {sc:.1f} %, kittys' {sk:.1f} %, xterms' {sx:.1f} %")
if min(lignes) < 0.9 * 200 * s:
    print("an agent printed under 180 lines/s, the run does not count", file=sys.stderr)
    sys.exit(2)
rk = cockpit / max(kitty, 1e-9)
rx = (cockpit + sc) / max(xterm + sx, 1e-9)
print(f"(without the X servers: {cockpit / max(xterm, 1e-9):.2f}× the xterms; with them {(cockpit + sc) / max(kitty + sk, 1e-9):.2f}× the kittys)")
print(f"goal (the cockpit ≤ 0.5× the kittys): {rk:.2f}×, " + ("met" if rk <= 0.5 else "NOT met"))
print(f"goal (the cockpit and its X server ≤ 3× the xterms and theirs): {rx:.2f}×, " + ("met" if rx <= 3 else "NOT met"))
sys.exit(0 if rk <= 0.5 and rx <= 3 else 1)
EOF
banc_fin
