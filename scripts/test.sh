#!/bin/sh
# Builds everything and runs every test: the native build (g++ with AddressSanitizer and
# UndefinedBehaviorSanitizer) with the 32-bit Windows build beside it, whose tests run under Wine,
# all from one ctest command; then the clang build, which runs clang-tidy on the programs' code
# and the fuzzers for a few seconds each (scripts/fuzz.sh runs them longer). A C++ file that
# differs from .clang-format fails it first.
set -eu
cd "$(dirname "$0")/.."
./scripts/check-format.sh
jobs="${FERROLIN_JOBS:-2}"

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
ctest --test-dir build/clang -j "$jobs" --output-on-failure -L fuzz
