#!/usr/bin/env bash
# Start-up of the real cockpit (off screen, on throw-away state) with 300, then 3,000 post-its
# in its session: the time from launch until the door answers `etat`, the resident memory
# then, and once the cockpit has settled (every card built, its CPU idle for a second).
# Goal: the door up at 3,000 within 12× the 300's and within 3 s; memory per post-it no
# larger at 3,000 than at 300 (linear growth). Three rounds, the three launches taken in turn
# in each (none, 300, 3,000), each figure the median of its rounds.
# Usage: bench/demarrage-postits.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the door up at 3,000 post-its ≤ 12× the 300's and ≤ 3 s; memory per post-it at 3,000 no more than at 300 (+10 %)"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"

maintenant() { date +%s.%N; }

# One launch with n post-its; prints "porte=<s> rss=<MiB> repos=<s> rss_repos=<MiB>".
lancer() {
    local n=$1 dossier="$work/$1-$2"
    mkdir -p "$dossier/home" "$dossier/etat" "$dossier/run" "$dossier/tmux"
    chmod 700 "$dossier/run"
    python3 - "$n" "$dossier/etat/session.json" <<'PY'
import json, sys, uuid
n = int(sys.argv[1])
notes = [{"id": str(uuid.UUID(int=i + 1)).upper(), "text": f"Post-it {i} : relire le module {i % 37}",
          "createdAt": 788000000.0 + i} for i in range(n)]
json.dump({"history": [], "notes": notes}, open(sys.argv[2], "w"))
PY
    (
        export XDG_DATA_HOME="$dossier/data" XDG_CONFIG_HOME="$dossier/config" XDG_CACHE_HOME="$dossier/cache"
        export HOME="$dossier/home" WX_SUPPORT_DIR="$dossier/etat" XDG_RUNTIME_DIR="$dossier/run"
        export TMUX_TMPDIR="$dossier/tmux" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software WX_BREVET=0
        local t0 pid t1 rss
        t0=$(maintenant)
        "$bin/wexmoor" >"$dossier/sortie" 2>&1 &
        pid=$!
        echo "$pid" >"$dossier/pid"
        until "$bin/harlunectl" etat >/dev/null 2>&1; do
            kill -0 "$pid" 2>/dev/null || { echo "le cockpit s'est arrêté avant d'ouvrir sa porte" >&2; exit 2; }
            sleep 0.02
        done
        t1=$(maintenant)
        rss=$(rss_mio "$pid")
        attendre_repos "$pid" 600
        echo "porte=$(python3 -c "print(f'{$t1 - $t0:.2f}')") rss=$rss" \
             "repos=$(python3 -c "print(f'{$(maintenant) - $t0 - 1:.1f}')") rss_repos=$(rss_mio "$pid")"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        rm -f "$dossier/pid"
    )
}

# The cockpit with no post-it, for what the post-its themselves cost; the three in turn.
vide=() petit=() grand=()
for ronde in 1 2 3; do
    vide+=("$(lancer 0 "$ronde")")
    petit+=("$(lancer 300 "$ronde")")
    grand+=("$(lancer 3000 "$ronde")")
done

banc_lancer python3 - "$(printf '%s|' "${vide[@]}")" "$(printf '%s|' "${petit[@]}")" "$(printf '%s|' "${grand[@]}")" <<'PY'
import re, statistics, sys
def lire(lignes):
    rondes = [{k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", l)} for l in lignes.split("|") if l]
    return rondes, {k: statistics.median(r[k] for r in rondes) for k in rondes[0]}
(rv, vide), (rp, petit), (rg, grand) = (lire(a) for a in sys.argv[1:])
def mmm(rondes, k, f):
    v = sorted(r[k] for r in rondes)
    return f"{v[0]:{f}} / {statistics.median(v):{f}} / {v[-1]:{f}}"
for n, rondes in ((0, rv), (300, rp), (3000, rg)):
    print(f"{n:>5} post-its, {len(rondes)} rounds taken in turn (min / median / max): porte {mmm(rondes, 'porte', '.2f')} s, "
          f"{mmm(rondes, 'rss', '.0f')} Mio ; au repos après {mmm(rondes, 'repos', '.1f')} s, "
          f"{mmm(rondes, 'rss_repos', '.0f')} Mio")
ratio = grand["porte"] / petit["porte"]
par_note = lambda r, n: (r["rss_repos"] - vide["rss_repos"]) / n
m300, m3000 = par_note(petit, 300), par_note(grand, 3000)
print(f"porte 3 000 / 300 = {ratio:.2f}× ; mémoire par post-it au repos {m300 * 1024:.0f} Kio (300), "
      f"{m3000 * 1024:.0f} Kio (3 000)")
verdict = lambda ok: "met" if ok else "NOT met"
print(f"goal (door at 3,000 ≤ 12× the 300's): {ratio:.2f}×, {verdict(ratio <= 12)}")
print(f"goal (door at 3,000 ≤ 3 s): {grand['porte']:.2f} s, {verdict(grand['porte'] <= 3)}")
print(f"goal (memory per post-it at 3,000 ≤ 1.1× the 300's): {m3000 * 1024:.0f} KiB beside {m300 * 1024:.0f} KiB, "
      f"{verdict(m3000 <= m300 * 1.1)}")
PY
banc_fin
