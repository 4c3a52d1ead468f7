# Every test name starts with the build's backend ("posix." or "win32."), so that the native build
# can include the Windows build's tests and one ctest command runs both.

# Test code (the test programs, their fixtures and fakes, GoogleTest) is compiled without
# optimising or debug information whatever the build type, and in unity batches, which parse the
# shared headers once for several files: an optimised build of a test file costs several times
# as long, debug information a fifth more (a failed assertion names its file and line anyway, and
# the code under test keeps its debug information). Under the sanitizers it leaves out the checks
# that cost its compile most and find least there: null (a null access fails under
# AddressSanitizer anyway), alignment (harmless on this processor) and vptr. The code under test
# keeps the build's own options and every check (see ProgramTargets.cmake).
set(ferrolin_test_code_options -O0 -g0)
if(FERROLIN_SANITIZE AND NOT WIN32)
    list(APPEND ferrolin_test_code_options -fno-sanitize=null,alignment,vptr)
endif()

# GoogleTest's headers are most of what a test file compiles: they are precompiled once per build,
# by the first test program, and the others reuse that.
function(ferrolin_precompile_googletest target)
    get_property(first GLOBAL PROPERTY FERROLIN_GOOGLETEST_PCH)
    if(first)
        target_precompile_headers(${target} REUSE_FROM ${first})
    else()
        target_precompile_headers(${target} PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
        set_property(GLOBAL PROPERTY FERROLIN_GOOGLETEST_PCH ${target})
    endif()
endfunction()

# ferrolin_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...]): one GoogleTest binary of a subsystem.
# Under the Windows build CTest starts it through the cross-compiling emulator (Wine). Without
# FERROLIN_TESTS the program is only defined, neither built by default nor registered.
function(ferrolin_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT FERROLIN_TESTS)
        add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    ferrolin_precompile_googletest(${name})
    ferrolin_warnings(${name})
    if(WIN32)
        # Console subsystem, so Wine hands the output back to CTest.
        target_link_options(${name} PRIVATE -mconsole)
    endif()
    add_test(NAME ${FERROLIN_BACKEND}.${name} COMMAND ${name} --gtest_brief=1
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${FERROLIN_BACKEND}.${name} PROPERTIES TIMEOUT 300 LABELS "unit;${ARG_LABELS}")
    if(WIN32)
        set_tests_properties(${FERROLIN_BACKEND}.${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
    endif()
endfunction()
