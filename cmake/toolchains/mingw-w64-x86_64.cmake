# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++ 12, posix threads).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DNORVANE_WINDOWS_PREFIX=<folder with the cross-built dependencies> ...
#
# scripts/windows passes both. Libraries, headers and CMake packages are looked up only in the
# mingw-w64 root and in that prefix, never on the build machine; programs (the compilers' helpers)
# only on the build machine. The mingw runtimes are linked statically, so a program needs no DLL
# but the SDL3.dll of the prefix. Built programs run under Wine (scripts/wine-run) for the tests.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NORVANE_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${NORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${NORVANE_MINGW}-windres)
set(CMAKE_AR ${NORVANE_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${NORVANE_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# The prefix reaches the compiler checks' own projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NORVANE_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${NORVANE_MINGW})
if(NORVANE_WINDOWS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${NORVANE_WINDOWS_PREFIX}")
    list(APPEND CMAKE_PREFIX_PATH "${NORVANE_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLLs beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Tests, discovery and build-time tools run through Wine.
get_filename_component(NORVANE_TOOLCHAIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${NORVANE_TOOLCHAIN_ROOT}/scripts/wine-run")
