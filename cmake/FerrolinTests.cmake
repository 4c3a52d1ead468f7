# Every test name starts with the build's backend ("posix." or "win32."), so that the native build
# can include the Windows build's tests and one ctest command runs both.

# ferrolin_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...]): one GoogleTest binary of a subsystem.
# Under the Windows build CTest starts it through the cross-compiling emulator (Wine).
function(ferrolin_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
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
