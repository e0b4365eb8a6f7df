#!/usr/bin/env bash
# Post-its under load, against the real cockpit (off screen, on throw-away state): four agents
# whose tool prints 200 lines a second in tmux; each second one timed `etat`; post-its added
# through the door at 3 a second until 2,000, each timed. The cockpit of the build before runs
# beside it at the same time, on the same load, the calls to the two alternating.
# Measures, for each: `postit` p50 over the first minute and over the last one; `etat` p99 over
# the last 5 minutes; resident memory once the agents print, before the first post-it, and
# after the last; CPU over 10 s with the agents stopped and no call.
# Goal: `postit` p50 in the last minute ≤ 1.5× the first minute's; `etat` p99 ≤ 50 ms in the
# last window; RSS ≤ +100 MB for the 2,000; at rest ≤ 2 % of a core.
# Usage: bench/postits-charge.sh <build-dir> [<build-dir before>] [post-its, 2000] [per second, 3]
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "postit p50 last minute ≤ 1.5× first; etat p99 ≤ 50 ms in the last window; RSS ≤ +100 MB for the post-its; ≤ 2 % of a core at rest"

ici=$(cd "$(dirname "$0")" && pwd)
source "$ici/commun/cockpit.sh"
command -v tmux >/dev/null || banc_impossible "tmux manque (scripts/install-deps --tests)"
nombre=${3:-2000}
rythme=${4:-3}
preparer_cockpit "${1:-build}"
bins=("$bin")
noms=(apres)
if [ -n "${2:-}" ]; then
    avant=$(cd "$2/bin" 2>/dev/null && pwd) || banc_impossible "pas de dossier $2/bin"
    [ -x "$avant/wexmoor" ] || banc_impossible "wexmoor introuvable sous $2/bin"
    bins=("$avant" "$bin")
    noms=(avant apres)
fi

# One cockpit with its own home, state, tmux and door; prints "<port> <token> <pid>".
lancer() {
    local nom=$1 b=$2 dossier="$work/$1"
    mkdir -p "$dossier/home/.local/bin" "$dossier/home/brelvo" "$dossier/tmux" "$dossier/run" "$dossier/etat"
    chmod 700 "$dossier/run"
    cp "$ici/terminaux/bavard.py" "$dossier/home/.local/bin/claude"
    chmod +x "$dossier/home/.local/bin/claude"
    # No warm brain process, and a brain address nothing listens on: nothing leaves the machine.
    printf 'BRAIN_WARM=0\nHARLUNE_LLM_BASE=http://127.0.0.1:9\n' >"$dossier/home/brelvo/.env"
    (
        export HOME="$dossier/home" TMUX_TMPDIR="$dossier/tmux" XDG_RUNTIME_DIR="$dossier/run"
        export XDG_DATA_HOME="$dossier/home/.local/share" XDG_CONFIG_HOME="$dossier/home/.config"
        export XDG_CACHE_HOME="$dossier/home/.cache" WX_SUPPORT_DIR="$dossier/etat" LANG=C.UTF-8 WX_BREVET=0
        export PATH="$dossier/home/.local/bin:$PATH" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
        unset TMUX TMUX_PANE DBUS_SESSION_BUS_ADDRESS XDG_STATE_HOME
        "$b/wexmoor" >"$dossier/sortie" 2>&1 &
        echo $! >"$dossier/pid"
        porte_du_cockpit 60
        for _ in 1 2 3 4; do
            "$b/harlunectl" ouvrir_agent --cli claude >/dev/null || banc_impossible "ouvrir_agent a échoué ($nom)"
        done
        local prets=0 s
        for _ in $(seq 240); do
            prets=0
            for s in $(tmux ls -F '#{session_name}' 2>/dev/null || true); do
                tmux capture-pane -p -t "$s" 2>/dev/null | grep -q '^ligne ' && prets=$((prets + 1))
            done
            [ "$prets" -eq 4 ] && break
            sleep 0.5
        done
        [ "$prets" -eq 4 ] || banc_impossible "les quatre agents n'impriment pas ($nom : $prets)"
        echo "$port $jeton $(cat "$dossier/pid")"
    )
}

cockpits=()
for i in "${!bins[@]}"; do
    cockpits+=("${noms[$i]} $(lancer "${noms[$i]}" "${bins[$i]}")")
done
# Their start-up's work done (the speech client's voices, the first frames) before the clock runs.
sleep 10

banc_lancer python3 - "$work" "$nombre" "$rythme" "${cockpits[@]}" <<'PY'
import json, os, socket, statistics, subprocess, sys, threading, time

work, nombre, rythme = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
cockpits = []
for c in sys.argv[4:]:
    nom, port, jeton, pid = c.split()
    cockpits.append({"nom": nom, "port": int(port), "jeton": jeton, "pid": int(pid),
                     "postit": [], "etat": [], "echecs": 0})

# Each call, when POSTITS_JOURNAL names a file: one JSON line (start, cockpit, verb, ms, ok).
journal = open(os.environ["POSTITS_JOURNAL"], "w", buffering=1) if os.environ.get("POSTITS_JOURNAL") else None

def appel(c, corps):
    donnees = json.dumps(corps).encode()
    requete = (f"POST /action HTTP/1.1\r\nHost: 127.0.0.1:{c['port']}\r\nAuthorization: Bearer {c['jeton']}\r\n"
               f"Content-Type: application/json\r\nContent-Length: {len(donnees)}\r\nConnection: close\r\n\r\n").encode() + donnees
    t0 = time.monotonic()
    recu = b""
    # A call unanswered in 30 s is a failure of that cockpit, counted, not the end of the run.
    try:
        with socket.create_connection(("127.0.0.1", c["port"]), timeout=30) as s:
            s.sendall(requete)
            while True:
                bloc = s.recv(65536)
                if not bloc:
                    break
                recu += bloc
    except OSError:
        pass
    duree = (time.monotonic() - t0) * 1000
    corps_reponse = recu.split(b"\r\n\r\n", 1)[-1]
    try:
        ok = recu.startswith(b"HTTP/1.1 200") and json.loads(corps_reponse or b"{}").get("ok", False)
    except ValueError:
        ok = False
    if journal:
        journal.write(json.dumps({"t": round(t0 - debut, 3), "c": c["nom"], "a": corps["action"],
                                  "ms": round(duree, 2), "ok": ok}) + "\n")
    return duree, ok

def bloque_memoire():
    # The host's time with every task stalled on memory (µs): a host that thrashes stalls both
    # cockpits and this client alike, which no cockpit's figure should be read without.
    try:
        with open("/proc/pressure/memory") as f:
            for ligne in f:
                if ligne.startswith("full"):
                    return int(ligne.rsplit("total=", 1)[1])
    except OSError:
        pass
    return 0

def rss(pid):
    with open(f"/proc/{pid}/status") as f:
        for ligne in f:
            if ligne.startswith("VmRSS"):
                return int(ligne.split()[1]) / 1024
    return 0

def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        champs = f.read().rsplit(")", 1)[1].split()
    return int(champs[11]) + int(champs[12])

for c in cockpits:
    c["rss0"] = rss(c["pid"])

fini = threading.Event()
def etats():
    # One `etat` a second to each cockpit, the first one asked swapping each second: the one
    # asked second waits behind the first's call.
    prochaine = time.monotonic()
    tour = 0
    while not fini.is_set():
        tour += 1
        for c in (cockpits if tour % 2 else cockpits[::-1]):
            d, ok = appel(c, {"action": "etat"})
            c["etat"].append((time.monotonic() - debut, d))
            c["echecs"] += not ok
        prochaine += 1
        fini.wait(max(prochaine - time.monotonic(), 0))

debut = time.monotonic()
memoire0 = bloque_memoire()
fil = threading.Thread(target=etats)
fil.start()
# The post-its at the rate asked, the two cockpits in turn, the first one swapping each time.
for i in range(nombre):
    cible = debut + i / rythme
    time.sleep(max(cible - time.monotonic(), 0))
    ordre = cockpits if i % 2 == 0 else cockpits[::-1]
    for c in ordre:
        d, ok = appel(c, {"action": "postit", "texte": f"Post-it {i} : relire le module {i % 37}"})
        c["postit"].append((time.monotonic() - debut, d))
        c["echecs"] += not ok
fini.set()
fil.join()
duree = time.monotonic() - debut
bloque = (bloque_memoire() - memoire0) / 1e6
time.sleep(5)
for c in cockpits:
    c["rss1"] = rss(c["pid"])
# At rest: the agents stopped, no call.
for c in cockpits:
    subprocess.run(["tmux", "kill-server"], env=dict(os.environ, TMUX_TMPDIR=f"{work}/{c['nom']}/tmux"),
                   stderr=subprocess.DEVNULL)
time.sleep(5)
t0 = {c["nom"]: ticks(c["pid"]) for c in cockpits}
time.sleep(10)
hz = os.sysconf("SC_CLK_TCK")
for c in cockpits:
    c["repos"] = (ticks(c["pid"]) - t0[c["nom"]]) / hz / 10 * 100

def p(valeurs, q):
    v = sorted(valeurs)
    return v[min(len(v) - 1, int(q * len(v)))] if v else float("nan")

fenetre = min(300, duree / 2)
print(f"{nombre} post-its at {rythme:g}/s over {duree:.0f} s, four agents printing 200 lines/s each; "
      f"the host stalled on memory {bloque:.1f} s meanwhile")
verdicts = []
for c in cockpits:
    premiers = [d for t, d in c["postit"] if t < 60]
    derniers = [d for t, d in c["postit"] if t >= duree - 60]
    e_fin = [d for t, d in c["etat"] if t >= duree - fenetre]
    e_debut = [d for t, d in c["etat"] if t < fenetre]
    rapport = p(derniers, 0.5) / p(premiers, 0.5)
    plus = c["rss1"] - c["rss0"]
    print(f"{c['nom']:>6}: postit p50 {p(premiers, 0.5):.1f} ms (first minute) → {p(derniers, 0.5):.1f} ms "
          f"(last) = {rapport:.2f}×; etat p50/p99 {p(e_debut, 0.5):.1f}/{p(e_debut, 0.99):.1f} ms (first "
          f"{fenetre:.0f} s) → {p(e_fin, 0.5):.1f}/{p(e_fin, 0.99):.1f} ms (last), max {max(d for _, d in c['etat']):.0f} ms; "
          f"RSS {c['rss0']:.0f} → {c['rss1']:.0f} MiB (+{plus:.0f}); at rest {c['repos']:.1f} % of a core; "
          f"{c['echecs']} failures")
    if c["nom"] == "apres":
        verdicts = [("postit p50 last minute ≤ 1.5× first", rapport <= 1.5, f"{rapport:.2f}×"),
                    ("etat p99 ≤ 50 ms in the last window", p(e_fin, 0.99) <= 50, f"{p(e_fin, 0.99):.1f} ms"),
                    ("RSS ≤ +100 MB", plus * 1.048576 <= 100, f"+{plus * 1.048576:.0f} MB"),
                    ("at rest ≤ 2 % of a core", c["repos"] <= 2, f"{c['repos']:.1f} %"),
                    ("no failure", c["echecs"] == 0, str(c["echecs"]))]
for quoi, ok, valeur in verdicts:
    print(f"goal ({quoi}): {valeur}, {'met' if ok else 'NOT met'}")
PY
banc_fin
