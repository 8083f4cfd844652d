#!/bin/sh
# Builds the client and the reference server, starts the server on loopback and then the
# client full-screen against it. The server stops when the client exits.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-client arcade-server

data="$root/var/server"
sh scripts/make-certs.sh "$data"

log="$root/var/server.log"
ready="$root/var/server.ready"
rm -f "$ready"
build/release/server/arcade-server --data-dir "$data" --port 8443 --control-port 8444 >"$ready" 2>"$log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT INT TERM

i=0
until grep -q '^READY' "$ready" 2>/dev/null; do
    if ! kill -0 $server 2>/dev/null; then
        echo "the reference server did not start; see $log" >&2
        cat "$log" >&2
        exit 1
    fi
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "the reference server is not answering; see $log" >&2; exit 1; }
    sleep 0.1
done

echo "Reference server on https://127.0.0.1:8443 (log: $log)"
echo "Demo login:  user name  demo    password  demo1234"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running the client on a virtual X display (xvfb)."
    xvfb-run -a -s "-screen 0 1280x720x24" build/release/src/arcade-client
else
    build/release/src/arcade-client
fi
