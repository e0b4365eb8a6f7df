# Sourced by the scripts of Google Benchmark benches, after verdict.sh: `lancer_benchmark
# <build> <executable>` runs bench/<executable> of the build 5 times and leaves its JSON report
# in $rapport.
lancer_benchmark() {
    local bench="$1/bench/$2"
    [ -x "$bench" ] || banc_impossible "$2 introuvable sous $1/bench"
    rapport=$(mktemp)
    banc_nettoyage 'rm -f "$rapport"'
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out="$rapport" --benchmark_out_format=json ||
        banc_impossible "$2 stopped with status $?"
}
