# SimpleIni, the INI-file library of the settings file (Debian's libsimpleini-dev). It is used as
# a header-only library: the one source that includes it defines SI_IMPLEMENTATION. The header is
# copied into the build tree, so that the Windows compiler sees this one header and none of the
# Linux headers beside it.
find_file(FERROLIN_SIMPLEINI_HEADER SimpleIni.h PATHS /usr/include NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT FERROLIN_SIMPLEINI_HEADER)
    message(FATAL_ERROR "SimpleIni.h not found: install libsimpleini-dev (scripts/setup.sh)")
endif()
set(FERROLIN_SIMPLEINI_DIR ${CMAKE_BINARY_DIR}/third_party/simpleini)
configure_file(${FERROLIN_SIMPLEINI_HEADER} ${FERROLIN_SIMPLEINI_DIR}/SimpleIni.h COPYONLY)

add_library(ferrolin_simpleini INTERFACE)
target_include_directories(ferrolin_simpleini SYSTEM INTERFACE ${FERROLIN_SIMPLEINI_DIR})
# Bytes are kept as they are (Windows-1252 text); no wide-character conversion is needed.
target_compile_definitions(ferrolin_simpleini INTERFACE SI_NO_CONVERSION)
