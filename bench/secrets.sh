#!/usr/bin/env bash
# The seven OAuth tokens resolved from a real gnome-keyring (its own session bus, a throw-away
# home) by the cockpit's secrets, beside `secret-tool lookup` of the same seven items in the
# same run; then the connections model's reload, how long it holds the GUI thread.
# Usage: bench/secrets.sh <build-dir>
set -euo pipefail
. "$(dirname "$0")/commun/verdict.sh"
banc_objectif "the seven tokens ≤ 1× secret-tool lookup of the same items; reload() never holds the GUI thread over 16.7 ms"

build=${1:-build}
essai=$(cd "$build/bin" && pwd)/essai-secrets
[ -x "$essai" ] || banc_impossible "essai-secrets introuvable sous $build/bin"
for p in dbus-daemon gnome-keyring-daemon gdbus secret-tool python3; do
    command -v "$p" >/dev/null || banc_impossible "$p n'est pas installé"
done

work=$(mktemp -d)
bus_pid="" trousseau_pid=""
cleanup() {
    [ -n "$trousseau_pid" ] && kill "$trousseau_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
banc_nettoyage cleanup

export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME WX_TROUSSEAU_OFF
mkdir -p "$HOME/brelvo" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_RUNTIME_DIR/bus.conf" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$XDG_RUNTIME_DIR/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
XML
mkfifo "$work/adresse"
dbus-daemon --config-file="$XDG_RUNTIME_DIR/bus.conf" --nofork --print-address=1 >"$work/adresse" &
bus_pid=$!
read -r DBUS_SESSION_BUS_ADDRESS <"$work/adresse"
export DBUS_SESSION_BUS_ADDRESS
printf 'banc' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
trousseau_pid=$!
gdbus wait --session --timeout 20 org.freedesktop.secrets
cles=(SLACK_BOT_TOKEN NOTION_TOKEN LINEAR_API_KEY GITHUB_TOKEN LINEAR_REFRESH_TOKEN SLACK_REFRESH_TOKEN NOTION_REFRESH_TOKEN)
for cle in "${cles[@]}"; do
    # The login keyring is unlocked from the password just after the name appears.
    for _ in $(seq 200); do
        printf 'jeton-%s' "$cle" | secret-tool store --label=banc service com.harlune.oauth account "$cle" 2>/dev/null && break
    done
done

banc_lancer python3 - "$essai" "${cles[@]}" <<'PY'
import os, subprocess, sys, time

essai, cles = sys.argv[1], sys.argv[2:]

def secret_tool():
    debut = time.perf_counter()
    for cle in cles:
        sortie = subprocess.run(["secret-tool", "lookup", "service", "com.harlune.oauth", "account", cle],
                                capture_output=True, text=True, check=True).stdout
        assert sortie == "jeton-" + cle, sortie
    return time.perf_counter() - debut

env = dict(os.environ, QT_QPA_PLATFORM="offscreen", WX_SUPPORT_DIR=os.path.join(os.environ["HOME"], "etat"))
p = subprocess.Popen([essai], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env, bufsize=1)
assert p.stdout.readline().strip() == "pret"

def demander(ordre):
    p.stdin.write(ordre + "\n")
    p.stdin.flush()
    return p.stdout.readline().strip()

def cockpit():
    assert demander("oublier") == "oublie"
    debut = time.perf_counter()
    for cle in cles:
        assert demander("resoudre " + cle) == "valeur jeton-" + cle
    return time.perf_counter() - debut

# Alternated, five rounds each; the first round of each warms the bus and the caches.
nous, eux, appels, publies = [], [], [], []
for _ in range(6):
    nous.append(cockpit())
    eux.append(secret_tool())
    assert demander("oublier") == "oublie"
    _, appel, publie = demander("recharger").split()
    appels.append(float(appel))
    publies.append(float(publie))
p.stdin.close()
p.wait()
nous, eux = sorted(nous[1:]), sorted(eux[1:])
m_nous, m_eux = nous[len(nous) // 2], eux[len(eux) // 2]
ratio = m_nous / m_eux
pire = max(appels)
print("seven tokens: cockpit %.1f / %.1f / %.1f ms beside secret-tool %.1f / %.1f / %.1f ms "
      "(min / median / max of 5 rounds, taken in turn): %.2fx the medians"
      % (nous[0] * 1e3, m_nous * 1e3, nous[-1] * 1e3, eux[0] * 1e3, m_eux * 1e3, eux[-1] * 1e3, ratio))
print("reload(): the call held the GUI thread %.2f ms at worst (states published after %.1f ms at worst)"
      % (pire, max(publies)))
print("goal (<= 1x secret-tool, reload <= 16.7 ms): " + ("met" if ratio <= 1 and pire <= 16.7 else "NOT met"))
sys.exit(0 if ratio <= 1 and pire <= 16.7 else 1)
PY
banc_fin
