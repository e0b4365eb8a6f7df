#!/usr/bin/env bash
# Times a cold `make test` of the tree it runs in, as a newcomer's two-core machine would run it:
# a fresh clone of HEAD, no ccache, every job pinned to two cores. Prints the build's and the
# tests' times, where the build's time goes (by target: compiles, precompiled headers, links),
# and whether the goal of 45 minutes in all is met.
# Usage: bench/construction.sh [build-dir, unused] — CONSTRUCTION_COEURS picks the cores ("0,1").
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "a cold make test in ≤ 45 min in all, every test passing"

source_dir=$(cd "$(dirname "$0")/.." && pwd)
coeurs=${CONSTRUCTION_COEURS:-0,1}
jobs=$(( $(tr ',' '\n' <<<"$coeurs" | wc -l) ))
goal_minutes=45

work=$(mktemp -d)
banc_nettoyage 'rm -rf "$work"'
git clone -q --no-hardlinks "$source_dir" "$work/tree"
cd "$work/tree"

export CCACHE_DISABLE=1
t0=$(date +%s)
if ! taskset -c "$coeurs" make build JOBS="$jobs" >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    banc_but "the cold build succeeds" False
    banc_fin
fi
t1=$(date +%s)
set +e
taskset -c "$coeurs" make test JOBS="$jobs" >"$work/test.log" 2>&1
tests_rc=$?
set -e
t2=$(date +%s)

python3 - "$work/tree/build/.ninja_log" <<'PY'
import collections, sys
parts = collections.Counter()
# A step with several outputs has a line for each (the fuzz build's is also logged under its
# absolute path): its time counts once.
vus = set()
for line in open(sys.argv[1]):
    if line.startswith('#'):
        continue
    debut, fin, _, sortie, empreinte = line.rstrip('\n').split('\t')
    if (debut, fin, empreinte) in vus:
        continue
    vus.add((debut, fin, empreinte))
    duree = (int(fin) - int(debut)) / 1000
    morceaux = sortie.split('/')
    cible = next((m[:-4] for m in morceaux if m.endswith('.dir')), None)
    if sortie.endswith('.gch'):
        parts[(cible or '?') + ' (precompiled header)'] += duree
    elif sortie.endswith('.o') and cible:
        parts[cible + ' (compiles)'] += duree
    else:
        parts[morceaux[-1] + ' (link or generate)'] += duree
total = sum(parts.values())
print(f"where the build goes ({total / 60:.1f} job-minutes in all):")
for nom, s in parts.most_common(12):
    print(f"  {s / 60:6.1f} min  {nom}")
PY

# Where the tests' time goes: ctest prints each test's own time.
python3 - "$work/test.log" <<'PY'
import re, sys
fois = []
for ligne in open(sys.argv[1], errors='replace'):
    m = re.search(r'Test +#\d+: (\S+) .*?([\d.]+) sec', ligne)
    if m:
        fois.append((float(m.group(2)), m.group(1)))
fois.sort(reverse=True)
print(f"where the tests go ({sum(f for f, _ in fois) / 60:.1f} test-minutes in all, {len(fois)} tests):")
for f, nom in fois[:15]:
    print(f"  {f:7.1f} s  {nom}")
PY
mkdir -p "$source_dir/build/artefacts"
cp "$work/tree/build/.ninja_log" "$source_dir/build/artefacts/construction-ninja.log"

build_min=$(( (t1 - t0) / 60 )); build_s=$(( (t1 - t0) % 60 ))
test_min=$(( (t2 - t1) / 60 )); test_s=$(( (t2 - t1) % 60 ))
all=$(( t2 - t0 ))
echo "cold build on cores $coeurs (JOBS=$jobs, no ccache): ${build_min} min ${build_s} s"
echo "tests: ${test_min} min ${test_s} s ($(grep -E 'tests passed|tests failed' "$work/test.log" | tail -1))"
# A time with a failing test is no figure: the goal is a passing make test within the time.
if [ "$tests_rc" -ne 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$work/test.log"
fi
# The clone goes with the run: its test log, with each failure's output, stays for reading.
cp "$work/test.log" "$source_dir/build/artefacts/construction-tests.log"
echo "make test in all: $(( all / 60 )) min $(( all % 60 )) s"
banc_but "≤ ${goal_minutes} min in all" "$all <= $(( goal_minutes * 60 ))" "$(( all / 60 )) min $(( all % 60 )) s"
banc_but "every test passing" "$tests_rc == 0"
banc_fin
