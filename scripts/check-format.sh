#!/bin/sh
# Fails when a C++ file of the project differs from the checked-in .clang-format, and lists the
# files that do (with the difference when given -v). Only files that git knows are checked, all
# by one clang-format run.
#     scripts/check-format.sh [-v]
set -eu
cd "$(dirname "$0")/.."
verbose=false
[ "${1:-}" != "-v" ] || verbose=true

command -v clang-format >/dev/null || { echo "check-format.sh: clang-format is missing" >&2; exit 2; }

exit_code=0
# shellcheck disable=SC2046 # no file of the project has a blank in its name
report=$(clang-format --style=file --dry-run --Werror $(git ls-files '*.cpp' '*.h') 2>&1) ||
    exit_code=$?
differing=$(printf '%s\n' "$report" |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$differing" ] && [ "$exit_code" -ne 0 ]; then
    printf '%s\n' "$report" >&2
    echo "check-format.sh: clang-format failed" >&2
    exit 2
fi
if [ -n "$differing" ]; then
    for file in $differing; do
        echo "not formatted: $file"
        if $verbose; then
            clang-format --style=file "$file" | diff -u "$file" - || true
        fi
    done
    count=$(printf '%s\n' "$differing" | wc -l)
    echo "check-format.sh: $count file(s) differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format.sh: every file is formatted"
