#!/bin/sh
# Fails when a C++ file of the project differs from the checked-in .clang-format, and lists the
# files that do (with the difference when given -v). Only files that git knows are checked.
#     scripts/check-format.sh [-v]
set -eu
cd "$(dirname "$0")/.."
verbose=false
[ "${1:-}" != "-v" ] || verbose=true

command -v clang-format >/dev/null || { echo "check-format.sh: clang-format is missing" >&2; exit 2; }

differing=0
for file in $(git ls-files '*.cpp' '*.h'); do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
        echo "not formatted: $file"
        if $verbose; then
            clang-format --style=file "$file" | diff -u "$file" - || true
        fi
        differing=$((differing + 1))
    fi
done
if [ "$differing" -ne 0 ]; then
    echo "check-format.sh: $differing file(s) differ from .clang-format; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format.sh: every file is formatted"
