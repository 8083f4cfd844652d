#!/bin/sh
# Checks that every C++ file of the tree (src, server, rules, protocol, tests, bench, fuzz) is
# formatted as .clang-format says, and lists the files that are not. The style is written for
# clang-format 14 (Debian 12's); another version formats some constructs differently, so it is
# refused. CLANG_FORMAT names the command to use.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || echo clang-format)}
version=$("$format" --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
    echo "check-format: clang-format 14 is needed, \"$format\" is ${version:-missing}" \
        "(scripts/install-deps.sh installs Debian's; CLANG_FORMAT may name another)" >&2
    exit 2
fi

folders=""
for folder in src server rules protocol tests bench fuzz; do
    [ -d "$folder" ] && folders="$folders $folder"
done
# shellcheck disable=SC2086
files=$(find $folders -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sort)
# One run over every file: each violation is reported as FILE:LINE:COLUMN: error: ...
# shellcheck disable=SC2086
report=$("$format" --dry-run -Werror $files 2>&1 >/dev/null) && exit 0
offending=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: .*/\1/p' | sort -u)
if [ -z "$offending" ]; then
    printf '%s\n' "$report" >&2
    exit 1
fi
echo "check-format: these files are not formatted as .clang-format says:" >&2
printf '  %s\n' $offending >&2
echo "check-format: format them with: $format -i FILE..." >&2
exit 1
