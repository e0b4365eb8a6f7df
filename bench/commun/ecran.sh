# Sourced by the benches that show a window.
# sur_ecran <command…>: runs the command on an X server of its own (1440 × 900, or the
# ECRAN_TAILLE given) when Xvfb is there, else off screen; the server goes with the command,
# whatever its outcome.
sur_ecran() {
    if ! command -v Xvfb >/dev/null; then
        QT_QPA_PLATFORM=offscreen "$@"
        return
    fi
    local numero serveur statut=0
    # exec: with a trap set (the verdict's), bash would start the server from a subshell of its
    # own, whose pid is the one $! gives and kill ends, leaving the server behind.
    exec 3< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 "${ECRAN_TAILLE:-1440x900}x24" 2>/dev/null)
    serveur=$!
    read -r numero <&3
    DISPLAY=":$numero" QT_QPA_PLATFORM=xcb "$@" || statut=$?
    kill "$serveur" 2>/dev/null || true
    exec 3<&-
    return "$statut"
}
