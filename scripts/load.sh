#!/bin/sh
# Builds the optimised server and its load command and prints the load figure:
#   sh scripts/load.sh [--game wheel|live|login] [--players N] [--spread SECONDS] [--threads N] [--pbkdf2 ITERATIONS]
#                      [--find-max] [--attack silent,slow,flood] [--attack-sockets N]
# STORE=postgresql runs the server on a throwaway PostgreSQL cluster (scripts/with-postgres.sh),
# a database of each run's own.
# Exits 0 only when the run held: no error, a clean ledger and p99 within its goal (with
# --find-max: when the first count held).
# Both processes raise their open-file limit to the hard limit themselves; for more players than
# that allows, raise the hard limit first (see README, "Limits").
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-server arcade-server-load
if [ "${STORE:-sqlite}" = postgresql ]; then
    # The tests' throwaway cluster skips fsync for speed; a load figure keeps it, as a real one does.
    POSTGRES_FSYNC=on exec sh scripts/with-postgres.sh sh -c 'exec build/release/bench/arcade-server-load --postgres "$ARCADE_TEST_POSTGRES" "$@"' \
        load "$@"
fi
exec build/release/bench/arcade-server-load "$@"
