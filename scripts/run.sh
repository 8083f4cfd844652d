#!/bin/sh
# Builds the client and the reference server, starts the server on loopback and then the
# client full-screen against it. The server stops when the client exits.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-client arcade-server

. scripts/reference-server.sh
mkdir -p "$root/var"
start_reference_server build/release "$root/var/server" 8443 8444 "$root/var/server.log"
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT INT TERM

# The reference installation offers every game the client plays.
printf '[games]\nthree_wheel=true\n' >build/release/src/client.ini

echo "Reference server on https://127.0.0.1:8443 (log: $root/var/server.log)"
echo "Demo login:  user name  demo    password  demo1234"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running the client on a virtual X display (xvfb)."
    xvfb-run -a -s "-screen 0 1280x720x24" build/release/src/arcade-client
else
    build/release/src/arcade-client
fi
