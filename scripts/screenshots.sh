#!/bin/sh
# Renders the client's screens to PNG files in screenshots/ (offscreen, no display needed).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
sh scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target arcade-screenshots
build/dev/tests/screenshots/arcade-screenshots "$root/screenshots"
