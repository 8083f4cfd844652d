#!/bin/sh
# Installs what the tests need, checks the formatting of every C++ file, builds everything and
# runs the whole suite: every fuzz target briefly, the tests, then the Debian packages. The suite
# starts what it needs itself: reference servers on loopback, a throwaway PostgreSQL cluster and a
# private Secret Service for the credential store.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh scripts/install-deps.sh
sh scripts/check-format.sh
sh scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
cmake --preset dev >/dev/null
cmake --build --preset dev
jobs=$(nproc 2>/dev/null || echo 2)
# The store's tests run a second time on a throwaway PostgreSQL cluster that lives only as
# long as the suite.
QT_QPA_PLATFORM=offscreen sh scripts/with-postgres.sh ctest --preset dev -j "$jobs"
# The Debian packages, built from a release build of their own, installed and tried as the
# service unit runs the server, then removed.
sh scripts/test-package.sh
