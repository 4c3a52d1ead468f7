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

# ferrolin_compile_programs_file_by_file(<program>...): what ships is compiled one source file at
# a time, as written, while the tests and their support are compiled in unity batches
# (CMAKE_UNITY_BUILD), which parse the shared headers once for several files: most of the
# build's time. So a missing include or a clash of two files' helpers in the programs' code still
# fails the build, and no batching changes what the programs do.
function(ferrolin_compile_programs_file_by_file)
    ferrolin_program_targets(targets ${ARGN})
    set_target_properties(${targets} PROPERTIES UNITY_BUILD OFF)
endfunction()
