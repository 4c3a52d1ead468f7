#!/bin/sh
# pdbtool.exe carries version information, and its version is the one --version prints.
#     check-pdbtool-resources.sh <windres> <pdbtool.exe> <version, such as 1.0.0>
set -u
windres="$1" program="$2" version="$3"
resources="$("$windres" -i "$program" -O rc 2>&1)" || { echo "FAIL: $windres cannot read $program"; exit 1; }
lines="$(printf '%s\n' "$resources" | sed 's/^[[:space:]]*//')"
numbers="$(echo "$version" | sed 's/\./, /g'), 0"
failures=0
for expected in \
    "FILEVERSION $numbers" \
    "PRODUCTVERSION $numbers" \
    "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\"" \
    'VALUE "ProductName", "Ferrolin"' \
    'VALUE "OriginalFilename", "pdbtool.exe"'; do
    printf '%s\n' "$lines" | grep -qxF "$expected" || {
        echo "FAIL: no line '$expected' in the version information"
        failures=$((failures + 1))
    }
done
[ "$failures" -eq 0 ] || exit 1
echo "version information $version found"
