# libFuzzer targets of the clang build, with AddressSanitizer and UndefinedBehaviorSanitizer.

# Compiles `library` (the code under test and its fuzz session, copied from the real libraries)
# with coverage for the fuzzer, optimised and with debug information whatever the build type: a
# debug build runs a fuzzer several times slower, and a finding's stack names its lines. (The
# clang build has no build type: the libraries that fill in the rest are compiled plainly.) The copies form one unity file: optimising them costs most of this
# build's time, and the real libraries' objects that fill in the rest are single files, so none
# of them defines a copied function again.
function(ferrolin_fuzzing_library library)
    set_target_properties(${library} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    target_compile_options(${library} PUBLIC
        -O2 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_link_options(${library} PUBLIC -fsanitize=address,undefined)
    ferrolin_warnings(${library})
endfunction()

# How long the CTest run of each fuzzer goes on after replaying its inputs: a routine check that
# the seeds and former findings still pass and that fuzzing still works; scripts/fuzz.sh does
# the long runs. The routine run starts from one fixed seed, so that a fresh build tries the same
# inputs each time and a finding there is one that reproduces; the long runs explore.
set(FERROLIN_FUZZ_SECONDS 5 CACHE STRING "Seconds of each fuzzer's CTest run")

# ferrolin_add_fuzzer(<name> SOURCE <file> LIBS <libraries...> TEST <test name>
#     MAX_LEN <n> TIMEOUT <n> INPUTS <folders...> [FIXTURES <fixtures>])
# The fuzzer program and its CTest run for FERROLIN_FUZZ_SECONDS. New inputs go to corpus/ in
# the build folder (kept between runs), findings to artefacts/; INPUTS are the seeds and the
# former findings it starts from.
function(ferrolin_add_fuzzer name)
    cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "SOURCE;TEST;MAX_LEN;TIMEOUT;FIXTURES"
        "LIBS;INPUTS")
    add_executable(${name} ${fuzz_SOURCE})
    target_link_libraries(${name} PRIVATE ${fuzz_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    ferrolin_warnings(${name})

    set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR})
    file(MAKE_DIRECTORY ${fuzz_dir}/corpus ${fuzz_dir}/artefacts)
    add_test(NAME ${FERROLIN_BACKEND}.${fuzz_TEST}
        COMMAND ${name} -seed=1 -max_total_time=${FERROLIN_FUZZ_SECONDS} -max_len=${fuzz_MAX_LEN} -timeout=60
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=${fuzz_dir}/artefacts/
            ${fuzz_dir}/corpus ${fuzz_INPUTS}
        WORKING_DIRECTORY ${fuzz_dir})
    set_tests_properties(${FERROLIN_BACKEND}.${fuzz_TEST} PROPERTIES
        TIMEOUT ${fuzz_TIMEOUT} LABELS "unit;fuzz")
    if(fuzz_FIXTURES)
        set_tests_properties(${FERROLIN_BACKEND}.${fuzz_TEST} PROPERTIES
            FIXTURES_REQUIRED ${fuzz_FIXTURES})
    endif()
endfunction()
