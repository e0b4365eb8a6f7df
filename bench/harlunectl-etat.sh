#!/usr/bin/env bash
# Times one `harlunectl etat` round trip against a local stand-in door, beside curl making
# the same POST in the same hyperfine run. Usage: bench/harlunectl-etat.sh <build-dir>
set -euo pipefail

build=${1:-build}
ctl=$(find "$build/bin" -maxdepth 1 -type f -name harlunectl -perm -u+x | head -n1)
[ -n "$ctl" ] || { echo "harlunectl introuvable sous $build/bin" >&2; exit 2; }
ctl=$(cd "$(dirname "$ctl")" && pwd)/harlunectl

work=$(mktemp -d)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The stand-in door: one small JSON reply per POST, HTTP/1.1 with Content-Length.
cat >"$work/porte.py" <<'PY'
import http.server, sys

class Porte(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        body = b'{"ok":true,"spoken_text":"2 agents ouverts, scene Sources."}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True
    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Porte)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY

python3 "$work/porte.py" "$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
token=bench-token

export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/Harlune"
printf '{"host":"127.0.0.1","pid":%d,"port":%d,"token":"%s"}' "$server_pid" "$port" "$token" \
    >"$XDG_DATA_HOME/Harlune/porte-commande.json"

"$ctl" etat >/dev/null

hyperfine --warmup 20 --runs 300 -N \
    --command-name "harlunectl etat" "$ctl etat" \
    --command-name "curl POST" \
    "curl -s -o /dev/null -X POST -H 'Authorization: Bearer $token' -H 'Content-Type: application/json' --data '{\"action\":\"etat\"}' http://127.0.0.1:$port/action"
