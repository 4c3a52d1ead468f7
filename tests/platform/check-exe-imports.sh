#!/bin/sh
# The program is one self-contained 32-bit Windows GUI file: "file" calls it a PE32 GUI program
# for Intel 80386, and it imports only DLLs that every Windows has (no libstdc++, libgcc or
# libwinpthread beside it).
#     check-exe-imports.sh <objdump> <program.exe>
set -u
objdump="$1"
program="$2"
allowed="kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll msvcrt.dll shell32.dll ole32.dll"
failures=0

kind="$(file -b "$program")"
case "$kind" in
    "PE32 executable (GUI) Intel 80386"*) ;;
    *)
        echo "FAIL: $program is \"$kind\", not a PE32 GUI program for Intel 80386"
        failures=$((failures + 1))
        ;;
esac

imports="$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r')"
if [ -z "$imports" ]; then
    echo "FAIL: no imported DLLs found in $program"
    failures=$((failures + 1))
fi
for dll in $imports; do
    lower="$(printf '%s' "$dll" | tr 'A-Z' 'a-z')"
    case " $allowed " in
        *" $lower "*) ;;
        *)
            echo "FAIL: $program imports $dll, which is not a DLL that every Windows has"
            failures=$((failures + 1))
            ;;
    esac
done

[ "$failures" -eq 0 ] || exit 1
echo "imports:" $imports
