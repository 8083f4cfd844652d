#!/bin/sh
# The include check names every include that climbs out of its folder with "..", in any of its
# spellings, and no other line. CHECK is the check's script.
set -eu
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/arcade-includes.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/games/probe" "$tree/server"
cat >"$tree/src/games/probe/Climbs.cpp" <<'SOURCE'
#include "../../account/DeviceStoreId.h"
#include "games/probe/../../account/LobbyScreen.h"
  #  include <../platform/Scheduler.h>
SOURCE
cat >"$tree/server/Fine.cpp" <<'SOURCE'
#include "rules/GameCatalog.h"
#include "games/three_wheel/ThreeWheelState.h" // never "../"
// #include "../commented/Out.h"
const char *path = "../data";
SOURCE

if report=$(sh "$check" "$tree" 2>&1); then
    echo "the check passed a tree with climbing includes"
    exit 1
fi
for line in 1 2 3; do
    if ! printf '%s\n' "$report" | grep -q "^src/games/probe/Climbs.cpp:$line:"; then
        printf 'line %s of Climbs.cpp is not named in:\n%s\n' "$line" "$report"
        exit 1
    fi
done
if printf '%s\n' "$report" | grep -q "Fine.cpp"; then
    printf 'a line that climbs nowhere is named in:\n%s\n' "$report"
    exit 1
fi
echo "every climbing include named"
