#!/usr/bin/env bash
# What the product campaign's harness adds to each scenario: a 40-scenario `texte` plan played by
# the real cockpit (off screen, throw-away home, utterances injected), the pass's seconds beside
# the sum of its request turns' own durations (submit to end, from the performance trace of the
# same run), in three runs (each run gives both sides; min / median / max over the runs). Goal: the
# harness adds at most 300 ms a scenario, at the median run.
# Usage: bench/campagne-produit.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the harness adds ≤ 300 ms a scenario to its request turns' own durations"

build=${1:-build}
wexmoor="$build/bin/wexmoor"
[ -x "$wexmoor" ] || banc_impossible "wexmoor introuvable sous $build/bin"

home=$(mktemp -d /tmp/bench-campagne.XXXXXX)
banc_nettoyage '[ -n "${WX_BENCH_GARDER:-}" ] || rm -rf "$home"'
mkdir -p "$home/run" "$home/tmux" "$home/support" "$home/brelvo"
chmod 700 "$home/run"
plan="$home/plan.jsonl"

# Four grammar orders that need no brain, each ten times, on fixture terminals.
python3 - "$plan" <<'PY'
import json, sys
sessions = [{"session": {"cli": "claude", "nom": "Ada"}}, {"session": {"cli": "codex", "nom": "Bob"}}]
orders = [
    ("colonnes", "passe en colonnes", {"genre": "plan_fenetres", "plan": "colonnes"}, sessions),
    ("grille", "passe en grille", {"genre": "plan_fenetres", "plan": "grille"}, sessions),
    ("agrandir", "agrandis Ada", {"genre": "fenetre_agrandie", "nom": "Ada"}, sessions[:1]),
    ("fermer", "ferme Ada", {"genre": "session_fermee", "nom": "Ada"}, sessions[:1]),
]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    for i in range(40):
        nom, dit, verite, avant = orders[i % len(orders)]
        f.write(json.dumps({"id": f"{nom}-{i + 1}", "section": 1, "dit": dit, "avant": avant,
                            "verite": verite}, ensure_ascii=False) + "\n")
PY

lignes=() rapports=() erreurs=()
for ronde in 1 2 3; do
    support="$home/support-$ronde"
    mkdir -p "$support"
    env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home/run" TMUX_TMPDIR="$home/tmux" \
      LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software WX_TROUSSEAU_OFF=1 WX_BREVET=0 \
      WX_SUPPORT_DIR="$support" WX_PERF=1 WX_VOIX_PRODUIT="$plan" WX_VOIX_PRODUIT_STT=injection \
      timeout 600 "$wexmoor" >"$home/sortie-$ronde.txt" 2>"$home/erreurs-$ronde.txt" || true
    ligne=$(grep -m1 '^produit result' "$home/sortie-$ronde.txt" || true)
    [ -n "$ligne" ] || { tail -20 "$home/erreurs-$ronde.txt" >&2; banc_impossible "pas de ligne de résultat"; }
    lignes+=("$ligne")
    rapports+=("$(ls "$support/campagnes-produit/"campagne-produit-local-*.md | head -1)")
    erreurs+=("$home/erreurs-$ronde.txt")
done

banc_lancer python3 - "${#lignes[@]}" "${rapports[@]}" "${erreurs[@]}" "${lignes[@]}" <<'PY'
import json, re, statistics, sys
n = int(sys.argv[1])
rapports, fichiers, lignes = sys.argv[2:2 + n], sys.argv[2 + n:2 + 2 * n], sys.argv[2 + 2 * n:2 + 3 * n]
passes, sommes, ajouts = [], [], []
for rapport, erreurs, ligne in zip(rapports, fichiers, lignes):
    secondes = float(re.search(r"- durée : ([0-9.]+) s", open(rapport, encoding="utf-8").read()).group(1))
    tours = []
    for l in open(erreurs, encoding="utf-8", errors="replace"):
        l = l.strip()
        if l.startswith("{") and '"e":"tour"' in l:
            try:
                tours.append(json.loads(l)["ms"])
            except (ValueError, KeyError):
                pass
    joues = int(re.search(r"joues=(\d+)", ligne).group(1))
    somme = sum(tours) / 1000
    print(ligne)
    print(f"  pass {secondes:.1f} s for {joues} scenarios; their {len(tours)} turns {somme:.1f} s")
    passes.append(secondes)
    sommes.append(somme)
    ajouts.append((secondes - somme) * 1000 / max(joues, 1))
def mmm(v, f):
    v = sorted(v)
    return f"{v[0]:{f}} / {statistics.median(v):{f}} / {v[-1]:{f}}"
ajout = statistics.median(ajouts)
print(f"{n} runs (min / median / max): pass {mmm(passes, '.1f')} s beside its turns {mmm(sommes, '.1f')} s; "
      f"the harness adds {mmm(ajouts, '.0f')} ms a scenario")
print(f"goal (≤ 300 ms a scenario): {ajout:.0f} ms at the median run, " + ("met" if ajout <= 300 else "NOT met"))
sys.exit(0 if ajout <= 300 else 1)
PY
banc_fin
