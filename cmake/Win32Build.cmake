# The Windows build as part of the native one: built in <build>/win32 with the mingw-w64 toolchain,
# and its tests included in this build's CTest, so one ctest command runs both.
include(ExternalProject)
set(FERROLIN_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
ExternalProject_Add(ferrolin_win32
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${FERROLIN_WIN32_DIR}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686.cmake
        -DCMAKE_BUILD_TYPE=Release
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
file(WRITE ${CMAKE_BINARY_DIR}/win32-tests.cmake "subdirs(\"${FERROLIN_WIN32_DIR}\")\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/win32-tests.cmake)
