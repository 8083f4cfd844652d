#!/bin/sh
# Builds the Debian packages of the client and the server from a release build of their own
# (build/package, configured for the installed paths) and prints the paths of the .deb files.
#   package.sh [OUTDIR]    (default build/package/debs)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="$root/build/package"
out="${1:-$build/debs}"

sh scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DARCADE_PACKAGE=ON -DARCADE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${PACKAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}" >/dev/null
mkdir -p "$out"
rm -f "$out"/arcade-*.deb
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/arcade-*.deb
