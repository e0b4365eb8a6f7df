#!/usr/bin/env bash
# The real cockpit (off screen, throw-away state, in French) asked « montre la soute » with one
# hostile file in its hold: the 53 KB CSV whose first line holds 20,000 « ; » above 2,000
# short lines; a 200 MiB CSV of one line of cells; a workbook of four sheets whose parts
# inflate to 60 MiB each, refused at the hold's budget once that much of it is read. The hold card is shown and closed once before, on an empty hold:
# its first showing loads the card's monospace face, a cost of its own, printed apart. Then,
# the file in the hold: resident memory settled before the command, its peak while the hold
# indexes (the kernel's high-water mark, reset just before), memory settled after; `etat`
# asked of the door 50 times a second meanwhile, each round trip timed; the French sentence
# the hold's card shows for the file, as the history keeps it.
# Goals: the CSVs, RSS + ≤ 64 MB and a sentence; the workbook, peak + ≤ 256 MB, RSS + ≤ 64 MB
# once settled (what the refused reading freed given back, so that the next reading does not
# come on top of it) and no `etat` over 50 ms while indexing. Three rounds, the three files taken
# in turn in each; the memory judged on each file's median round, `etat` on its worst.
# Usage: bench/soute-memoire.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the CSVs: RSS + ≤ 64 MB and a sentence; the workbook: peak + ≤ 256 MB, RSS + ≤ 64 MB settled and no etat over 50 ms while indexing"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/commun/cockpit.sh"
preparer_cockpit "${1:-build}"
archive="$here/../tests/fixtures/hold/ecrire-archive.py"

kio() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
# Settled: one second without CPU time beyond a tenth of it.
repos() {
    local avant apres
    avant=$(cpu_ticks "$1")
    while :; do
        sleep 1
        apres=$(cpu_ticks "$1")
        [ $((apres - avant)) -le $(($(getconf CLK_TCK) / 10)) ] && break
        avant=$apres
    done
}

# The hostile files, each in a hold of its own (the cockpit's seed-data folder).
fabriquer() {
    local cas=$1 soute="$work/$1/fichier"
    mkdir -p "$soute"
    case $cas in
    large) python3 -c "
import sys
with open(sys.argv[1], 'wb') as f:
    f.write(b';' * 20000 + b'\n' + b'Client;Total\n' * 2000)" "$soute/large.csv" ;;
    ligne) python3 -c "
import sys
with open(sys.argv[1], 'wb') as f:
    for _ in range(200):
        f.write(b'a;' * (1 << 19))" "$soute/ligne.csv" ;;
    classeur) python3 - "$soute/classeur.xlsx" "$archive" <<'PY'
import json, subprocess, sys
ligne = '<row><c t="s"><v>0</v></c><c><v>12.5</v></c><c t="s"><v>1</v></c></row>'
fois = (60 << 20) // len(ligne) - 1
feuilles = "".join(f'<sheet name="F{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, 5))
rels = "".join(f'<Relationship Id="rId{i}" Target="worksheets/sheet{i}.xml"/>' for i in range(1, 5))
entrees = [{"nom": "xl/workbook.xml", "texte": f'<workbook xmlns:r="r"><sheets>{feuilles}</sheets></workbook>'},
           {"nom": "xl/_rels/workbook.xml.rels", "texte": f"<Relationships>{rels}</Relationships>"},
           {"nom": "xl/sharedStrings.xml", "texte": "<sst><si><t>Dupont</t></si><si><t>Livrée</t></si></sst>"}]
for i in range(1, 5):
    entrees.append({"nom": f"xl/worksheets/sheet{i}.xml",
                    "repetition": [ligne, fois, "<worksheet><sheetData>", "</sheetData></worksheet>"]})
subprocess.run(["python3", sys.argv[2]], input=json.dumps({"sortie": sys.argv[1], "entrees": entrees}).encode(),
               check=True)
PY
    ;;
    esac
}

# One launch; prints "avant=<KiB> pic=<KiB> apres=<KiB> etat_max=<ms> etat_n=<count> secondes=<s>"
# and the history's lines about the hold.
mesurer() {
    local cas=$1 dossier="$work/$1"
    mkdir -p "$dossier/home/brelvo/SeedData" "$dossier/etat" "$dossier/run" "$dossier/tmux" "$dossier/data" \
             "$dossier/config/Wexmoor"
    chmod 700 "$dossier/run"
    echo '{"appLanguage": "fr"}' >"$dossier/config/Wexmoor/Wexmoor.json"
    (
        export XDG_DATA_HOME="$dossier/data" XDG_CONFIG_HOME="$dossier/config" XDG_CACHE_HOME="$dossier/cache"
        export HOME="$dossier/home" WX_SUPPORT_DIR="$dossier/etat" XDG_RUNTIME_DIR="$dossier/run"
        export TMUX_TMPDIR="$dossier/tmux" QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software WX_BREVET=0
        "$bin/wexmoor" >"$dossier/sortie" 2>&1 &
        local pid=$!
        echo "$pid" >"$dossier/pid"
        until "$bin/harlunectl" etat >/dev/null 2>&1; do
            kill -0 "$pid" 2>/dev/null || { echo "le cockpit s'est arrêté avant d'ouvrir sa porte" >&2; exit 2; }
            sleep 0.05
        done
        repos "$pid"
        local avant debut fin premiere
        sonder() {
            python3 - "$XDG_DATA_HOME/Harlune/porte-commande.json" "$dossier/arret" >"$dossier/etat.txt" <<'PY' &
import http.client, json, os, sys, time
porte = json.load(open(sys.argv[1]))
corps = json.dumps({"action": "etat"})
pire, n = 0.0, 0
while not os.path.exists(sys.argv[2]):
    t0 = time.perf_counter()
    c = http.client.HTTPConnection(porte["host"], porte["port"], timeout=30)
    c.request("POST", "/action", corps, {"Authorization": "Bearer " + porte["token"], "Content-Type": "application/json"})
    c.getresponse().read()
    c.close()
    pire, n = max(pire, (time.perf_counter() - t0) * 1000), n + 1
    time.sleep(max(0.0, 0.02 - (time.perf_counter() - t0)))
print(f"{pire:.1f} {n}")
PY
            sondeur=$!
        }
        # The card's first showing, on an empty hold.
        rm -f "$dossier/arret"
        sonder
        "$bin/harlunectl" commande "montre la soute" >/dev/null
        repos "$pid"
        "$bin/harlunectl" commande "ferme la soute" >/dev/null
        repos "$pid"
        touch "$dossier/arret"
        wait "$sondeur"
        read -r premiere _ <"$dossier/etat.txt"
        rm -f "$dossier/arret"
        mv "$dossier/fichier"/* "$HOME/brelvo/SeedData/"
        avant=$(kio "$pid" VmRSS)
        echo 5 >"/proc/$pid/clear_refs"
        # `etat` 50 times a second until told to stop; the longest round trip and the count.
        sonder
        debut=$(date +%s.%N)
        "$bin/harlunectl" commande "montre la soute" >/dev/null
        repos "$pid"
        fin=$(date +%s.%N)
        touch "$dossier/arret"
        wait "$sondeur"
        read -r pire n <"$dossier/etat.txt"
        echo "avant=$avant pic=$(kio "$pid" VmHWM) apres=$(kio "$pid" VmRSS) etat_max=$pire etat_n=$n premiere=$premiere" \
             "secondes=$(python3 -c "print(f'{$fin - $debut - 1:.1f}')")"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        rm -f "$dossier/pid"
        python3 - "$dossier/etat/session.json" <<'PY'
import json, sys
for e in json.load(open(sys.argv[1])).get("history", []):
    if "Soute" in e.get("text", ""):
        print("  « " + e["text"] + " »")
PY
    )
}

declare -A mesures phrases_de
for ronde in 1 2 3; do
    for cas in large ligne classeur; do
        fabriquer "$cas"
        taille=$(du -b "$work/$cas/fichier"/* | awk '{printf "%.1f", $1 / 1048576}')
        sortie=$(mesurer "$cas")
        mesures[$cas]+="$(head -n1 <<<"$sortie")|"
        phrases_de[$cas]+="$(tail -n +2 <<<"$sortie")§"
        rm -rf "$work/$cas"
        echo "$cas (${taille} Mio), ronde $ronde : $(head -n1 <<<"$sortie")"
    done
done
for cas in large ligne classeur; do
    banc_lancer python3 - "$cas" "${mesures[$cas]}" "${phrases_de[$cas]}" <<'PY'
import re, statistics, sys
cas, lignes, phrases = sys.argv[1:]
rondes = [{k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", l)} for l in lignes.split("|") if l]
mo = lambda kio: kio / 1024
plus = [mo(m["apres"] - m["avant"]) for m in rondes]
pic = [mo(m["pic"] - m["avant"]) for m in rondes]
etat = [m["etat_max"] for m in rondes]
def mmm(v, f=".0f"):
    v = sorted(v)
    return f"{v[0]:{f}} / {statistics.median(v):{f}} / {v[-1]:{f}}"
print(f"{cas}, {len(rondes)} rounds (min / median / max): RSS {mmm(plus, '+.0f')} Mio settled beside the same cockpit "
      f"before, peak {mmm(pic, '+.0f')} Mio, etat at worst {mmm(etat, '.1f')} ms over "
      f"{mmm([m['etat_n'] for m in rondes])} asks, indexed in {mmm([m['secondes'] for m in rondes], '.1f')} s "
      f"(first card, empty hold: etat at worst {mmm([m['premiere'] for m in rondes], '.1f')} ms)")
parRonde = phrases.split("§")[:len(rondes)]
vues = sorted({p.strip() for r in parRonde for p in r.splitlines() if p.strip()})
print("\n".join("  " + p for p in vues))
refus = all("ignoré" in r for r in parRonde)
if cas == "classeur":
    tenu = statistics.median(pic) <= 256 and statistics.median(plus) <= 64 and max(etat) <= 50
    print(f"goal ({cas}: peak + ≤ 256 MB, settled + ≤ 64 MB, etat ≤ 50 ms):", "met" if tenu else "NOT met")
else:
    tenu = statistics.median(plus) <= 64 and statistics.median(pic) <= 64 and refus
    print(f"goal ({cas}: RSS + ≤ 64 MB, a sentence):", "met" if tenu else "NOT met")
sys.exit(0 if tenu else 1)
PY
done
banc_fin
