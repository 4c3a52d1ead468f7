#!/bin/sh
# The program carries its version information and its application manifest, the latter byte for
# byte as in the source tree.
#     check-exe-resources.sh <windres> <program.exe> <manifest file>
set -u
windres="$1"
program="$2"
manifest="$3"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

resources="$("$windres" -i "$program" -O rc 2>&1)" || { echo "FAIL: $windres cannot read $program"; exit 1; }

# The version block's lines, without their indentation.
version_lines="$(printf '%s\n' "$resources" | sed 's/^[[:space:]]*//')"
for expected in \
    'FILEVERSION 1, 0, 0, 0' \
    'PRODUCTVERSION 1, 0, 0, 0' \
    'VALUE "FileDescription", "Ferrolin"' \
    'VALUE "ProductName", "Ferrolin"' \
    'VALUE "FileVersion", "1.0"' \
    'VALUE "ProductVersion", "1.0"' \
    'VALUE "OriginalFilename", "ferrolin.exe"'; do
    printf '%s\n' "$version_lines" | grep -qxF "$expected" ||
        fail "no line '$expected' in the version information"
done
company="$(printf '%s\n' "$version_lines" | sed -n 's/^VALUE "CompanyName", //p')"
case "$company" in
    '' | '""' | '"Tarvolen"') ;;
    *) fail "CompanyName is $company" ;;
esac

# The manifest as windres prints it: resource 1 of type 24, one quoted line per source line.
embedded="$(printf '%s\n' "$resources" | sed -n '/^1 24 /,/^END/p' | sed -n 's/^  "\(.*\)\\n"$/\1/p' |
    sed 's/""/"/g')"
[ -n "$embedded" ] || fail "no manifest (resource 1 of type 24)"
if [ "$embedded" != "$(cat "$manifest")" ]; then
    fail "the embedded manifest differs from $manifest"
    printf '%s\n' "$embedded" | diff "$manifest" - || true
fi
printf '%s\n' "$embedded" | grep -qF 'requestedExecutionLevel level="asInvoker" uiAccess="false"' ||
    fail "the manifest does not ask to run as invoker without UI access"
printf '%s\n' "$embedded" | grep -qF 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' ||
    fail "the manifest does not declare Windows 10 and 11, so their version numbers are shimmed"
if printf '%s\n' "$embedded" | grep -qiF 'Microsoft.Windows.Common-Controls'; then
    fail "the manifest asks for Common Controls version 6"
fi

[ "$failures" -eq 0 ] || exit 1
echo "version information and manifest found"
