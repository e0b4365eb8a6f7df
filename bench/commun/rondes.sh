# Sourced by bench scripts that take their sides in turn themselves (A B A B …):
#   banc_resume <values…>          prints "min / median / max" of the values
#   banc_mediane <values…>         prints their median
#   banc_paire <name> <unit> "<A's name> <A's values…>" "<B's name> <B's values…>"
#                                  prints each side's min / median / max and the ratio of the
#                                  medians; leaves the ratio in $banc_rapport
banc_resume() {
    python3 -c 'import statistics, sys; v = sorted(map(float, sys.argv[1:])); print(f"{v[0]:g} / {statistics.median(v):g} / {v[-1]:g}")' "$@"
}

banc_mediane() {
    python3 -c 'import statistics, sys; print(statistics.median(map(float, sys.argv[1:])))' "$@"
}

banc_paire() { # <name> <unit> "<A> <values…>" "<B> <values…>"
    local nom=$1 unite=$2 a b
    read -r -a a <<<"$3"
    read -r -a b <<<"$4"
    banc_rapport=$(python3 -c "import statistics, sys; print(f'{statistics.median(map(float, sys.argv[1].split())) / statistics.median(map(float, sys.argv[2].split())):.2f}')" "${a[*]:1}" "${b[*]:1}")
    echo "$nom: ${a[0]} $(banc_resume "${a[@]:1}") $unite beside ${b[0]} $(banc_resume "${b[@]:1}") $unite (min / median / max of $((${#a[@]} - 1)) rounds, taken in turn): ratio of the medians $banc_rapport"
}
