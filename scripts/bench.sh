#!/bin/sh
# Builds the optimised client and prints its performance figures, each with its goal and a
# verdict: frame costs against the limit frame, the real client's start-up, each screen's idle
# share of a core with its feeds connected, and the peak memory after visiting every screen
# five times, the last three measured on the real client against a reference server of its
# own on a virtual display. Exits 1 when a goal misses.
#   IDLE_SECONDS=10 (default) sets the length of each idle measurement; 0 skips them.
#   FRAMES=TEXT measures only the frame rows whose name holds TEXT; FRAMES=none skips them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-bench arcade-server
bench=build/release/bench/arcade-bench
missed=0
display() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

case "${FRAMES:-}" in
none) ;;
"") "$bench" 2>/dev/null || missed=1 ;;
*) "$bench" --frames "$FRAMES" 2>/dev/null || missed=1 ;;
esac
display "$bench" --startup 2>/dev/null || missed=1

. scripts/reference-server.sh
work=$(mktemp -d)
# The client reaches the feeds and the three-wheel bet port on their fixed ports.
start_reference_server build/release "$work/server" 8543 8544 "$work/server.log" \
    --live-roulette-port 2085 --three-wheel-port 3002 --three-wheel-bet-port 3004 --metrics-port 0
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$work"; rm -f "$root/$(dirname "$bench")/client.ini"' \
    EXIT INT TERM
# The bench client reads the build's settings; point it at this server, the three wheels on.
printf '[server]\nbase_address=https://127.0.0.1:8543\nhost=127.0.0.1\nca_file=%s\n[games]\nthree_wheel=true\n' \
    "$work/server/tls/ca.crt" >"$(dirname "$bench")/client.ini"

# Runs a real-client measurement; one that prints no figure says so.
measure() {
    out=$(HOME="$work" display "$bench" "$@" 2>/dev/null) || missed=1
    printf '%s\n' "$out" | grep -E '^(MEMORY|IDLE) ' || { echo "$* : not measured"; missed=1; }
}
measure --visits 5

seconds=${IDLE_SECONDS:-10}
if [ "$seconds" -gt 0 ]; then
    for screen in login lobby wheel table32 table33 live spin threewheel; do
        measure --idle "$screen" "$seconds"
    done
fi
[ "$missed" -eq 0 ] && echo "every goal met" || echo "a goal MISSED"
exit "$missed"
