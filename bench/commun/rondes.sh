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

# banc_tour <program…>: one round of a measuring program run whole (a fresh process each round),
# shown and kept in $banc_texte as banc_lancer does; the checks it prints are the round's own
# and do not count: the script checks its rounds' medians itself (banc_but).
banc_tour() {
    local manques=("${banc_manques[@]}") tenus=$banc_tenus
    banc_lancer "$@"
    banc_manques=("${manques[@]}")
    banc_tenus=$tenus
}

# banc_figure <sed pattern with one group>: that figure out of $banc_texte (its first match).
banc_figure() { sed -n "s/$1/\\1/p" <<<"$banc_texte" | head -n 1; }
