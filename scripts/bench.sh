#!/bin/sh
# Builds the optimised client and prints its performance figures.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target arcade-bench
build/release/bench/arcade-bench
