#!/bin/sh
# No source file includes a .c or .cpp file: each is compiled on its own. (clang-tidy's check for
# this cannot run on the unity files through which it reads the programs' code.)
set -eu
cd "$(dirname "$0")/.."
if git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.(c|cc|cpp|cxx)[>"]' \
    -- '*.cpp' '*.h' '*.cc' '*.hpp'; then
    echo "check-includes: the lines above include a source file" >&2
    exit 1
fi
