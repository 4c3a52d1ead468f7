#!/bin/sh
# Runs a fuzz target of the clang build for as long as asked.
#
#   scripts/fuzz.sh [target] [seconds] [workers]
#   scripts/fuzz.sh db_engine_fuzzer 3600 4
#   FUZZ_RUNS=1000000 scripts/fuzz.sh db_engine_fuzzer
#
# target: a libFuzzer program of the clang build (default db_engine_fuzzer); seconds: how long
# (default 600); workers: fuzzing processes side by side (default 1, at most 4 on a shared
# machine). With FUZZ_RUNS set, each worker stops after that many executions instead;
# FUZZ_TIMEOUT (default 60) is how many seconds one input may take before it counts as a hang.
# The target's build folder keeps the corpus (corpus/, grown from run to run) and the findings
# (artefacts/). The engine's target (built in app/fuzz/database) starts from its seeds and from
# the former findings in db/fuzz/regressions, the hosts-file reader's (hosts_reader_fuzzer) from the hosts files in
# app/fuzz/seeds and app/fuzz/regressions, the settings target's (env_settings_fuzzer) from
# env/fuzz/seeds and env/fuzz/regressions; each new reproducer belongs with its target's.
set -eu
cd "$(dirname "$0")/.."
target="${1:-db_engine_fuzzer}"
seconds="${2:-600}"
workers="${3:-1}"
if [ "$workers" -lt 1 ] || [ "$workers" -gt 4 ]; then
    echo "workers: 1 to 4" >&2
    exit 2
fi

cmake --preset clang >/dev/null
cmake --build --preset clang -j "${FERROLIN_JOBS:-4}" --target "$target"
program="$(find build/clang -name "$target" -type f -perm -u+x | head -n 1)"
if [ -z "$program" ]; then
    echo "no fuzz target $target in build/clang" >&2
    exit 2
fi
dir="$(cd "$(dirname "$program")" && pwd)"
mkdir -p "$dir/corpus" "$dir/artefacts"
set -- "$dir/corpus"
if [ "$target" = db_engine_fuzzer ]; then
    cmake --build --preset clang -j "${FERROLIN_JOBS:-4}" --target db_fuzz_seeds
    "$dir/db_fuzz_seeds" "$dir/seeds"
    set -- "$@" "$dir/seeds" "$(pwd)/db/fuzz/regressions"
elif [ "$target" = hosts_reader_fuzzer ]; then
    set -- "$@" "$(pwd)/app/fuzz/seeds" "$(pwd)/app/fuzz/regressions"
elif [ "$target" = env_settings_fuzzer ]; then
    set -- "$@" "$(pwd)/env/fuzz/seeds" "$(pwd)/env/fuzz/regressions"
fi

limit="-max_total_time=$seconds"
if [ -n "${FUZZ_RUNS:-}" ]; then limit="-runs=$FUZZ_RUNS"; fi
parallel=""
if [ "$workers" -gt 1 ]; then parallel="-jobs=$workers -workers=$workers"; fi

cd "$dir"
# shellcheck disable=SC2086
exec "$dir/$target" $limit $parallel -max_len=16384 -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artefacts/" "$@"
