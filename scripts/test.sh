#!/bin/sh
# Builds everything and runs every test: the native build (g++ with AddressSanitizer and
# UndefinedBehaviorSanitizer) with the 32-bit Windows build beside it, whose tests run under Wine,
# all from one ctest command; and the clang build, which runs clang-tidy on the programs' code,
# then its fuzzers for a few seconds each (scripts/fuzz.sh runs them longer). A C++ file that
# differs from .clang-format fails it first.
set -eu
cd "$(dirname "$0")/.."
./scripts/check-format.sh
./scripts/check-includes.sh
jobs="${FERROLIN_JOBS:-2}"

# The clang build needs nothing of the native one: it runs beside it at the lowest priority, so
# that it takes only what the native build and its tests leave idle. Its output is shown when it
# is done; a failure of the native side stops it.
cmake --preset clang >/dev/null
clang_log=build/clang/build.log
nice -n 19 ninja -C build/clang -j "$jobs" >"$clang_log" 2>&1 &
clang_build=$!
trap 'kill "$clang_build" 2>/dev/null || true' EXIT

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

clang_status=0
wait "$clang_build" || clang_status=$?
trap - EXIT
cat "$clang_log"
[ "$clang_status" -eq 0 ] || exit "$clang_status"
ctest --test-dir build/clang -j "$jobs" --output-on-failure -L fuzz
