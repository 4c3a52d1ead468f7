#!/bin/sh
# Loads a registry fixture into HKEY_LOCAL_MACHINE of a Wine prefix with "reg add", one call per
# line. The fixture has the format of the posix backend's registry.txt:
#     <key path> TAB <value name> TAB sz|multi_sz|dword TAB <data>
# multi_sz strings are separated by '|'; a line with only a key path makes the key; lines that
# start with ';' are comments. The rest of the command line is the command that runs a Windows
# program in the prefix, so the same fixture goes into the build's prefix and into the ordinary
# user's:
#     fill-registry.sh <fixture> <build>/run-wine.sh
#     fill-registry.sh <fixture> tests/wine/run-wine-as-user.sh <prefix> <work folder>
# Existing values are overwritten; nothing else in the prefix changes.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: fill-registry.sh <fixture> <runner> [runner arguments...]" >&2
    exit 2
fi
fixture="$1"
shift
tab="$(printf '\t')"
cr="$(printf '\r')"
line_number=0
added=0

failed() {
    echo "fill-registry.sh: $fixture:$line_number: reg add failed: $line" >&2
    exit 1
}

while IFS= read -r line || [ -n "$line" ]; do
    line_number=$((line_number + 1))
    line="${line%"$cr"}"
    case "$line" in
        '' | ';'*) continue ;;
    esac
    key="HKLM\\$(printf '%s\n' "$line" | cut -f1)"
    case "$line" in
        *"$tab"*) ;;
        *)
            "$@" reg add "$key" /f </dev/null >/dev/null 2>&1 || failed
            continue
            ;;
    esac
    name="$(printf '%s\n' "$line" | cut -f2)"
    type="$(printf '%s\n' "$line" | cut -f3)"
    data="$(printf '%s\n' "$line" | cut -f4-)"
    case "$type" in
        sz) type=REG_SZ ;;
        dword) type=REG_DWORD ;;
        multi_sz)
            # reg add separates the strings of REG_MULTI_SZ data by \0.
            type=REG_MULTI_SZ
            data="$(printf '%s\n' "$data" | sed 's/|/\\0/g')"
            ;;
        *)
            echo "fill-registry.sh: $fixture:$line_number: unknown type '$type'" >&2
            exit 1
            ;;
    esac
    if [ -n "$name" ]; then
        "$@" reg add "$key" /v "$name" /t "$type" /d "$data" /f </dev/null >/dev/null 2>&1 || failed
    else
        "$@" reg add "$key" /ve /t "$type" /d "$data" /f </dev/null >/dev/null 2>&1 || failed
    fi
    added=$((added + 1))
done <"$fixture"
echo "fill-registry.sh: $added values from $fixture"
