#!/usr/bin/env bash
# 300 relays firing at once in the real cockpit (off screen, throw-away state): ten shell
# terminals opened through the door run `sleep`, thirty relays armed on each
# (« quand <nom> aura fini, envoie-lui ok <i> », each a mission when it fires), then the ten
# commands end together. Throughout, `harlunectl etat` is timed back to back and the resident
# memory sampled. Beside it, the same cockpit in the same run with the same terminals ending
# and no relay, the two taken in turn over three rounds (each figure min / median / max of the
# rounds, the goals judged on the median round). Also checks that a 33rd relay on one terminal
# is refused.
# Goal: `etat` p99 ≤ 100 ms throughout, resident memory + ≤ 100 MB from before the relays are
# armed to the highest point.
# Usage: bench/relais-rafale.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "etat p99 ≤ 100 ms throughout, 0 failures; resident memory + ≤ 100 MB from before the arming to the highest point; the 33rd relay refused with its sentence"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"

# One cockpit; relays per terminal as argument; prints one JSON line of figures.
lancer() {
    local relais=$1 dossier="$work/$1-$2"
    mkdir -p "$dossier/home" "$dossier/etat" "$dossier/run" "$dossier/tmux" "$dossier/config/Wexmoor"
    chmod 700 "$dossier/run"
    echo '{"appLanguage": "fr"}' >"$dossier/config/Wexmoor/Wexmoor.json"
    (
        export XDG_DATA_HOME="$dossier/data" XDG_CONFIG_HOME="$dossier/config" XDG_CACHE_HOME="$dossier/cache"
        export HOME="$dossier/home" WX_SUPPORT_DIR="$dossier/etat" XDG_RUNTIME_DIR="$dossier/run"
        export TMUX_TMPDIR="$dossier/tmux" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software WX_BREVET=0
        export WX_RELAIS_FAST=0
        "$bin/wexmoor" >"$dossier/sortie" 2>&1 &
        local pid=$!
        echo "$pid" >"$dossier/pid"
        until "$bin/harlunectl" etat >/dev/null 2>&1; do
            kill -0 "$pid" 2>/dev/null || { echo "le cockpit s'est arrêté avant d'ouvrir sa porte" >&2; exit 2; }
            sleep 0.05
        done
        python3 - "$bin/harlunectl" "$pid" "$relais" <<'PY'
import json, re, subprocess, sys, threading, time
ctl, pid, par_terminal = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def ctl_run(*args):
    return subprocess.run([ctl, *args], capture_output=True, text=True, timeout=60)

def rss():
    for l in open(f"/proc/{pid}/status"):
        if l.startswith("VmRSS"):
            return int(l.split()[1]) / 1024
    return 0.0

# Ten terminals whose commands end together, well after the arming; each named in the answer.
fin = time.time() + 30 + par_terminal * 10 * 0.08
terminaux = []
for i in range(10):
    r = ctl_run("shell", f"sleep {max(1, int(fin - time.time()))}")
    terminaux += re.findall(r"\(([^()]+)\)\.?\s*$", r.stdout.strip())
if len(terminaux) < 10:
    print(json.dumps({"erreur": f"{len(terminaux)} terminaux nommés", "etat": ctl_run("etat").stdout[:2000]}))
    sys.exit(0)
time.sleep(2)
base = rss()

mesures, pics, arret, phase = [], [base], threading.Event(), ["armement"]
def sonder():
    while not arret.is_set():
        t0 = time.perf_counter()
        r = ctl_run("etat")
        mesures.append(((time.perf_counter() - t0) * 1000, r.returncode, phase[0]))
        pics.append(rss())
fil = threading.Thread(target=sonder)
fil.start()

# The refusal, as the history keeps it: read soon after it (the cockpit saves its session within
# seconds), or the firings' lines would push it out of the history's last 500.
def lire_refus():
    import os
    chemin = os.path.join(os.environ["WX_SUPPORT_DIR"], "session.json")
    limite = time.time() + 15
    while time.time() < limite:
        try:
            session = json.load(open(chemin))
            texte = next((h.get("text") for h in session.get("history", []) if "porte déjà" in h.get("text", "")), None)
            if texte:
                return texte
        except (OSError, ValueError):
            pass
        time.sleep(0.25)
    return None

refus = None
# The first terminal is filled to the most one may carry (32), then one more is refused: asked
# at once, before arming the others can outlast the commands and a relay fired frees its place.
for k, nom in enumerate(terminaux):
    for i in range(par_terminal + (2 if k == 0 and par_terminal else 0)):
        ctl_run("commande", f"quand {nom} aura fini, envoie-lui ok {i}")
    if k == 0 and par_terminal:
        ctl_run("commande", f"quand {nom} aura fini, envoie-lui ok de trop")
        refus = lire_refus()
arme = rss()
while time.time() < fin:
    time.sleep(0.1)
phase[0] = "rafale"
while time.time() < fin + 60:
    time.sleep(0.5)
arret.set()
fil.join()
import os
poses = None
try:
    session = json.load(open(os.path.join(os.environ["WX_SUPPORT_DIR"], "session.json")))
    poses = len(session.get("relais", []))
except (OSError, ValueError):
    pass
def centiles(quoi):
    temps = sorted(m for m, _, ph in mesures if ph in quoi)
    p = lambda q: temps[min(len(temps) - 1, int(q * len(temps)))]
    return {"n": len(temps), "p50": p(0.5), "p99": p(0.99), "max": temps[-1]}
print(json.dumps({**centiles(("armement", "rafale")), "armement": centiles(("armement",)),
                  "rafale": centiles(("rafale",)), "echecs": sum(1 for _, rc, _ in mesures if rc != 0),
                  "base": base, "arme": arme, "pic": max(pics), "fin": rss(), "refus": refus, "poses": poses,
                  "relais": par_terminal * 10 + (2 if par_terminal else 0)}))
PY
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        rm -f "$dossier/pid"
    )
}

# RELAIS_PAR_TERMINAL lowers the count, to see an older build's slope without filling the machine.
paires=() rafales=()
for ronde in 1 2 3; do
    paires+=("$(lancer 0 "$ronde")")
    rafales+=("$(lancer "${RELAIS_PAR_TERMINAL:-30}" "$ronde")")
done

banc_lancer python3 - "$(printf '%s\n' "${paires[@]}")" "$(printf '%s\n' "${rafales[@]}")" <<'PY'
import json, statistics, sys
cotes = [[json.loads(l) for l in a.splitlines() if l.strip()] for a in sys.argv[1:]]
for rondes in cotes:
    for r in rondes:
        if "erreur" in r:
            print(r["erreur"]); print(r.get("etat", "")); sys.exit(2)
def mmm(v, f=".1f"):
    v = sorted(v)
    return f"{v[0]:{f}} / {statistics.median(v):{f}} / {v[-1]:{f}}"
for rondes in cotes:
    print(f"{rondes[0]['relais']:>4} relais, {len(rondes)} rounds in turn with the other side (min / median / max): "
          f"etat p50 {mmm([r['p50'] for r in rondes])} ms, p99 {mmm([r['p99'] for r in rondes])} ms, "
          f"max {mmm([r['max'] for r in rondes])} ms (arming p99 {mmm([r['armement']['p99'] for r in rondes])}, "
          f"burst p99 {mmm([r['rafale']['p99'] for r in rondes])} ms), {sum(r['echecs'] for r in rondes)} failures "
          f"over {sum(r['n'] for r in rondes)} calls; memory +{mmm([r['pic'] - r['base'] for r in rondes], '.0f')} MiB "
          f"from {mmm([r['base'] for r in rondes], '.0f')} MiB to the peak")
rafales = cotes[1]
print("relais posés :", [r["poses"] for r in rafales], "; 33e relais sur un terminal :", rafales[0]["refus"])
p99 = statistics.median(r["p99"] for r in rafales)
echecs = sum(r["echecs"] for r in rafales)
plus = statistics.median(r["pic"] - r["base"] for r in rafales)
verdict = lambda ok: "met" if ok else "NOT met"
print(f"goal (etat p99 ≤ 100 ms, 0 failures): p99 {p99:.1f} ms at the median round, {echecs} failures, "
      f"{verdict(echecs == 0 and p99 <= 100)}")
print(f"goal (resident memory + ≤ 100 MB): +{plus:.0f} MiB at the median round, {verdict(plus <= 100)}")
print(f"goal (the 33rd relay refused): {verdict(all('porte déjà 32 relais' in (r['refus'] or '') for r in rafales))}")
PY
banc_fin
