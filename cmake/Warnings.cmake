# Warnings on and treated as errors, for the project's own targets only.
function(ferrolin_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        # g++ 12 reports overlapping copies inside std::string appends when optimising; a known
        # false warning of that compiler, fixed in 13.
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()
