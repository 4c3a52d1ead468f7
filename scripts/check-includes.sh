#!/bin/sh
# No source file includes a .c or .cpp file: each is compiled on its own. (clang-tidy's check for
# this cannot run on the unity files through which it reads the programs' code.) And no file of a
# layer includes a header of a layer above it.
set -eu
cd "$(dirname "$0")/.."
if git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.(c|cc|cpp|cxx)[>"]' \
    -- '*.cpp' '*.h' '*.cc' '*.hpp'; then
    echo "check-includes: the lines above include a source file" >&2
    exit 1
fi

# The layers, lowest first: a file of a layer includes only its own layer's headers and those of
# the layers below it (tools/ and tests/ may use every layer).
layers="platform files textfile db env app"
rank() {
    n=0
    for layer in $layers; do
        n=$((n + 1))
        [ "$layer" != "$1" ] || { echo "$n"; return; }
    done
    echo 0
}
bad=0
for layer in $layers; do
    own=$(rank "$layer")
    # Each "layer/..." include of a file of this layer, as "file:line:included layer".
    git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' -- "$layer/" |
        sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1:\2/' \
            >"${TMPDIR:-/tmp}/check-includes.$$"
    while IFS=: read -r file line included; do
        theirs=$(rank "$included")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file:$line: $layer/ includes $included/, a layer above it" >&2
            bad=1
        fi
    done <"${TMPDIR:-/tmp}/check-includes.$$"
    rm -f "${TMPDIR:-/tmp}/check-includes.$$"
done
[ "$bad" -eq 0 ] || { echo "check-includes: the layers are $layers, lowest first" >&2; exit 1; }
