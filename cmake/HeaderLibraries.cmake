# Header-only libraries from Debian's packages, for pdbtool: CLI11 (libcli11-dev) for its command
# line, nlohmann-json (nlohmann-json3-dev) for its JSON output and dtl (libdtl-dev) for the diff
# of a preview. Each header folder is copied into the build tree, so that the Windows compiler
# sees these headers and none of the Linux headers beside them.
set(FERROLIN_HEADER_LIBRARIES_DIR ${CMAKE_BINARY_DIR}/third_party/headers)
foreach(library CLI:libcli11-dev nlohmann:nlohmann-json3-dev dtl:libdtl-dev)
    string(REPLACE ":" ";" parts ${library})
    list(GET parts 0 folder)
    list(GET parts 1 package)
    if(NOT IS_DIRECTORY /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} not found: install ${package} (scripts/setup.sh)")
    endif()
    file(COPY /usr/include/${folder} DESTINATION ${FERROLIN_HEADER_LIBRARIES_DIR})
endforeach()

add_library(ferrolin_header_libraries INTERFACE)
target_include_directories(ferrolin_header_libraries SYSTEM INTERFACE
    ${FERROLIN_HEADER_LIBRARIES_DIR})
