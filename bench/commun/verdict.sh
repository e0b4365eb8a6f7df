# Sourced first by every bench script: it states the goal, prints each check, and ends the run
# with the one line `make bench` reads — "<script>: met" (exit 0), "<script>: NOT met — <why>"
# (exit 1), or "<script>: NOT met — could not run: <why>" (exit 2) — whatever stops the script.
#
#   banc_objectif "<goal>"            prints the goal first
#   banc_nettoyage <command…>         runs at the end, whatever the outcome (a script's own
#                                     `trap … EXIT` would take the end away from this file)
#   banc_lancer <program…>            runs a measuring program, its output shown and kept in
#                                     $banc_texte (not in a $(…): it may end the script); the
#                                     lines it prints with "goal" and "met" or "NOT met" are its
#                                     checks; a status of 2 or more, or a crash, means it could
#                                     not measure
#   banc_but "<goal>" "<python condition>" ["<figure>"]
#                                     one check of the script's own, printed like the programs'
#   banc_impossible "<why>"           the bench could not run: ends it
#   banc_fin                          ends it with its verdict
banc_script=$(basename "$0")
banc_manques=()
banc_tenus=0
banc_fini=
banc_nettoyages=()
banc_derniere_commande=
banc_texte=

set -o errtrace
trap 'banc_derniere_commande="line $LINENO: $BASH_COMMAND"' ERR
trap _banc_a_la_sortie EXIT

banc_objectif() { echo "goal: $*"; }

banc_nettoyage() { banc_nettoyages+=("$*"); }

_banc_nettoyer() {
    local c
    for c in "${banc_nettoyages[@]}"; do
        eval "$c" || true
    done
    banc_nettoyages=()
}

_banc_a_la_sortie() {
    local statut=$?
    set +e
    _banc_nettoyer
    if [ -z "$banc_fini" ]; then
        echo "$banc_script: NOT met — could not run: stopped with status $statut${banc_derniere_commande:+ ($banc_derniere_commande)}"
        statut=2
    fi
    exit "$statut"
}

_banc_finir() { # <status> <line>
    _banc_nettoyer
    banc_fini=1
    echo "$2"
    exit "$1"
}

banc_impossible() { _banc_finir 2 "$banc_script: NOT met — could not run: $*"; }

banc_lancer() {
    local sortie erreurs statut sorties erreursFd p1 p2 ligne
    sortie=$(mktemp) erreurs=$(mktemp)
    # Shown as it comes, and kept to be read.
    exec {sorties}> >(tee "$sortie")
    p1=$!
    exec {erreursFd}> >(tee "$erreurs" >&2)
    p2=$!
    statut=0
    # The program and what it starts hold only its standard output and error: a daemon left
    # behind keeps no copy of these pipes open.
    "$@" >&"$sorties" 2>&"$erreursFd" {sorties}>&- {erreursFd}>&- || statut=$?
    exec {sorties}>&- {erreursFd}>&-
    wait "$p1" "$p2" 2>/dev/null || true
    banc_texte=$(cat "$sortie")
    local derniere
    derniere=$(grep -v '^[[:space:]]*$' "$erreurs" | tail -n 1 || true)
    rm -f "$sortie" "$erreurs"
    if [ "$statut" -ge 2 ]; then
        banc_impossible "$(basename "$1") stopped with status $statut${derniere:+ ($derniere)}"
    fi
    local manques=0 tenu='goal.*(^|[^[:alnum:]_])met([^[:alnum:]_]|$)'
    while IFS= read -r ligne; do
        if [[ $ligne == *"NOT met"* ]]; then
            ligne=${ligne%%NOT met*}
            ligne=${ligne%[:,]*}
            banc_manques+=("${ligne#"${ligne%%[![:space:]]*}"}")
            manques=$((manques + 1))
        elif [[ $ligne =~ $tenu ]]; then
            banc_tenus=$((banc_tenus + 1))
        fi
    done <<<"$banc_texte"
    if [ "$statut" -ne 0 ] && [ "$manques" -eq 0 ]; then
        banc_manques+=("$(basename "$1") ended with status $statut${derniere:+ ($derniere)}")
    fi
    return 0
}

banc_but() { # <goal> <python condition> [figure]
    local statut=0
    python3 -c "
import sys
try:
    tenu = bool($2)
except Exception as e:
    print(e, file=sys.stderr)
    sys.exit(2)
sys.exit(0 if tenu else 1)" || statut=$?
    [ "$statut" -ge 2 ] && banc_impossible "no figure to check « $1 » against"
    if [ "$statut" -eq 0 ]; then
        echo "goal ($1): ${3:+$3, }met"
        banc_tenus=$((banc_tenus + 1))
    else
        echo "goal ($1): ${3:+$3, }NOT met"
        banc_manques+=("$1${3:+: $3}")
    fi
}

banc_fin() {
    if [ "${#banc_manques[@]}" -gt 0 ]; then
        local pourquoi
        pourquoi=$(printf '%s; ' "${banc_manques[@]}")
        _banc_finir 1 "$banc_script: NOT met — ${pourquoi%; }"
    fi
    [ "$banc_tenus" -gt 0 ] || banc_impossible "no goal was checked"
    _banc_finir 0 "$banc_script: met"
}
