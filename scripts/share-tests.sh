#!/bin/sh
# The long form of the share tests (tests/share), as root after ./scripts/setup.sh: natively and
# under Wine at one-way link delays of 0, 5 and 20 ms, the same runs as on a local folder, eight
# PCs at once for three rounds, and every fault case (FERROLIN_SHARE_FAULTS names others, ""
# none); then the benchmark of tests/share/share_bench.sh. Builds the native preset (with the Windows build) first. The
# routine run (scripts/test.sh) has the short form only.
set -eu
cd "$(dirname "$0")/.."
jobs="${FERROLIN_JOBS:-2}"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
./tests/wine/make-prefix.sh "$PWD/build/native/win32/wineprefix"
work="$PWD/build/native/tests/share/long"
native="--native build/native/app/ferrolin build/native/tools/pdbtool/pdbtool"
wine="--wine build/native/win32/app/ferrolin.exe build/native/win32/tools/pdbtool/pdbtool.exe
    build/native/win32/run-wine.sh build/native/win32/wineprefix"
# shellcheck disable=SC2086 # the options are words
FERROLIN_SHARE_FAULTS="${FERROLIN_SHARE_FAULTS-all}" ./tests/share/share_run.sh $native $wine \
    --delays "0 5 20" --pcs 8 --rounds 3 "$work/tests"
# shellcheck disable=SC2086
./tests/share/share_bench.sh $native $wine --delays "0 5 20" "$work/bench"
