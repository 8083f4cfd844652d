#!/bin/sh
# Fails, naming each file and line, when an include in src, server, rules or protocol climbs
# out of a folder with "..": such a path reaches a layer past the include path that keeps the
# layers apart (a game could include "../../account/..."). ROOT defaults to the repository.
set -eu
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

folders=""
for folder in src server rules protocol; do
    [ -d "$folder" ] && folders="$folders $folder"
done
[ -n "$folders" ] || { echo "check-includes: no source folders in $root" >&2; exit 2; }

# shellcheck disable=SC2086
found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?\.\.[/>"]' $folders || true)
[ -z "$found" ] && exit 0
echo "check-includes: these includes climb out of their folder with \"..\"; include the layer's own path:" >&2
printf '%s\n' "$found" >&2
exit 1
