#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (build/asan) and
# runs the whole suite there. Any sanitizer report fails its test: UBSan does not recover.
# Leak checking stays off in the preset, since Qt and fontconfig keep memory until exit.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
jobs=$(nproc 2>/dev/null || echo 2)
QT_QPA_PLATFORM=offscreen sh scripts/with-postgres.sh ctest --preset asan -j "$jobs"
