# clang-tidy holds what ships to its checks: the programs and every library of ours that they
# link. Test code, fakes and the fuzzers' instrumented copies are left out; the tests themselves
# show their faults. Set CMAKE_CXX_CLANG_TIDY (the clang preset does) to turn it on.
#
# clang-tidy of this version walks every declaration of a file, the standard library's included,
# so most of its time goes to headers that each file repeats. It therefore runs on a twin of each
# library, an object library of the same sources, options and links compiled as one unity file,
# which parses those headers once for the whole library. The libraries themselves are compiled
# file by file as always (the fuzzers link their objects one by one beside instrumented copies).
# A unity file includes the sources, which the check for included .cpp files would report on
# every line: the twins leave that check out, and scripts/check-includes.sh does its work.
set(FERROLIN_CLANG_TIDY "${CMAKE_CXX_CLANG_TIDY}")
set(CMAKE_CXX_CLANG_TIDY "")

# ferrolin_clang_tidy_programs(<program>...): clang-tidy on the programs and what they link.
function(ferrolin_clang_tidy_programs)
    if(NOT FERROLIN_CLANG_TIDY)
        return()
    endif()
    ferrolin_program_targets(targets ${ARGN})
    foreach(target IN LISTS targets)
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        set(tidied "")
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.cpp$")
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
                list(APPEND tidied ${source})
            endif()
        endforeach()
        if(NOT tidied)
            continue()
        endif()
        add_library(${target}_tidy OBJECT ${tidied})
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
            get_target_property(value ${target} ${property})
            if(value)
                set_property(TARGET ${target}_tidy PROPERTY ${property} "${value}")
            endif()
        endforeach()
        set_target_properties(${target}_tidy PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0
            CXX_CLANG_TIDY "${FERROLIN_CLANG_TIDY};--checks=-bugprone-suspicious-include")
    endforeach()
endfunction()
