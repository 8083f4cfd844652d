#!/bin/sh
# Builds the optimised client and prints its performance figures: frame costs against the
# limit frame, the real client's start-up, the peak memory, and each screen's idle share of
# a core, measured on the real client against the reference server on a virtual display.
#   IDLE_SECONDS=10 (default) sets the length of each idle measurement; 0 skips them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-bench arcade-server
bench=build/release/bench/arcade-bench
"$bench"

seconds=${IDLE_SECONDS:-10}
[ "$seconds" -gt 0 ] || exit 0
. scripts/reference-server.sh
work=$(mktemp -d)
start_reference_server build/release "$work/server" 8543 8544 "$work/server.log" \
    --live-roulette-port 0 --three-wheel-port 0 --three-wheel-bet-port 0 --metrics-port 0
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
# The bench client reads the build's settings; point it at this server.
printf '[server]\nbase_address=https://127.0.0.1:8543\nhost=127.0.0.1\nca_file=%s\n' "$work/server/tls/ca.crt" \
    >"$(dirname "$bench")/client.ini"
for screen in login lobby wheel table32 table33 live spin; do
    HOME="$work" xvfb-run -a -s "-screen 0 1280x720x24" "$bench" --idle "$screen" "$seconds" 2>/dev/null \
        || echo "$screen: not measured"
done
rm -f "$(dirname "$bench")/client.ini"
echo "three-wheel: its feed and bet ports are fixed, so it is measured in the frame rows only"
