# Sourced by the scripts of Google Benchmark benches, after verdict.sh: `lancer_benchmark
# <build> <executable>` runs bench/<executable> of the build 6 times, the repetitions of its
# cases interleaved (each case's runs taken in turn with the others', not one case's all at
# once), prints each case's min / median / max and leaves its JSON report (every repetition
# and the aggregates) in $rapport.
lancer_benchmark() {
    local bench="$1/bench/$2"
    [ -x "$bench" ] || banc_impossible "$2 introuvable sous $1/bench"
    rapport=$(mktemp)
    banc_nettoyage 'rm -f "$rapport"'
    "$bench" --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true \
        --benchmark_display_aggregates_only=true \
        --benchmark_out="$rapport" --benchmark_out_format=json ||
        banc_impossible "$2 stopped with status $?"
    python3 - "$rapport" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
cas = {}
for r in runs:
    if r.get("run_type") == "iteration":
        cas.setdefault(r["run_name"], []).append((r["real_time"], r["time_unit"]))
for nom, t in cas.items():
    v = sorted(x for x, _ in t)
    print(f"{nom}: min / median / max {v[0]:.1f} / {statistics.median(v):.1f} / {v[-1]:.1f} {t[0][1]} over {len(v)} runs, interleaved")
PY
}
