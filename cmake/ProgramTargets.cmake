# What ships: the programs and every library of ours that they link, found by following their
# links, so that a new library is counted from its first build.

# ferrolin_program_targets(<out> <program>...): the programs and the compiled libraries they
# link (not imported, aliased or interface-only ones).
function(ferrolin_program_targets out)
    set(pending ${ARGN})
    set(seen "")
    set(found "")
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET ${target} OR target IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${target})
        get_target_property(imported ${target} IMPORTED)
        get_target_property(aliased ${target} ALIASED_TARGET)
        if(imported OR aliased)
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND found ${target})
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            if(link AND NOT link MATCHES "NOTFOUND$")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# ferrolin_build_targets(<out> [<folder>]): every target defined in the folder and below it.
function(ferrolin_build_targets out)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGC GREATER 1)
        set(folder ${ARGV1})
    endif()
    get_property(found DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS subfolders)
        ferrolin_build_targets(below ${subfolder})
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# ferrolin_compile_test_code(<program>...): every compiled target of the build that the programs
# do not link is test code, compiled as ferrolin_test_code_options say and in unity batches.
# What ships is compiled one file at a time with the build's own options, so a missing include
# or a clash of two files' helpers still fails the build, and no batching changes what the
# programs do.
function(ferrolin_compile_test_code)
    ferrolin_program_targets(programs ${ARGN})
    ferrolin_build_targets(targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target IN_LIST programs OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        target_compile_options(${target} PRIVATE ${ferrolin_test_code_options})
    endforeach()
endfunction()
