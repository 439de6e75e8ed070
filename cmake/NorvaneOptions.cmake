# Compiler settings shared by every target of the tree.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Every host pointer must lie at or above 4 GiB (the console-address model tells a 32-bit console
# address from a host pointer by that), so the program is position independent.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

# Bit-exact floating point: no contraction into fused multiply-adds, no fast-math, no -march=native.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Paths in the objects are relative: __FILE__ (the log lines' source locations, the reports)
# reads "src/app/Engine.cpp", a generated source's "game/game_link_generated/game_link.cpp", and
# the debug information names the build folder and the sources relative to the checkout. An
# object then comes out the same from every checkout and every build folder of the same kind.
# The third map is for the compiler cache, which hands the compiler the checkout's paths relative
# to the build folder ("../src/app/Engine.cpp").
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
file(RELATIVE_PATH norvane_source_from_build "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
string(REGEX REPLACE "/$" "" norvane_source_from_build "${norvane_source_from_build}")
if(norvane_source_from_build)
    add_compile_options(-fmacro-prefix-map=${norvane_source_from_build}/=)
endif()

# The compiler cache, shared by the build folders of every checkout (the plain, sanitizer, fuzz
# and Windows builds, other worktrees, a fresh clone on CI): it rewrites the checkout's absolute
# paths relative to the build folder before hashing them (base folder), and, since the maps above
# leave no absolute build folder in the debug information of a folder inside the checkout, it
# leaves the working folder out of the hash there. The cache does not hash the prefix maps
# themselves, so their objects keep to a namespace of their own, apart from objects built without
# them (which name the sources by absolute or build-relative paths).
find_program(NORVANE_CCACHE ccache)
if(NORVANE_CCACHE)
    set(norvane_ccache_env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NAMESPACE=norvane-relative-paths)
    string(FIND "${CMAKE_BINARY_DIR}/" "${CMAKE_SOURCE_DIR}/" norvane_build_in_source)
    if(norvane_build_in_source EQUAL 0)
        list(APPEND norvane_ccache_env CCACHE_NOHASHDIR=1)
    endif()
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${norvane_ccache_env} ${NORVANE_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${norvane_ccache_env} ${NORVANE_CCACHE})
endif()

# NORVANE_SANITIZE: empty, or a comma-separated list for -fsanitize= (thread, address, undefined).
set(NORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with (thread, address, undefined)")
# Sanitizer builds are big: every test program links the game, and the undefined-behaviour
# checks add a record with a relocated pointer at each check. They keep line tables only (-g1:
# the reports' stacks still name functions, files and lines), compressed, and pack the relative
# relocations: a program that links the game comes out some 40 % smaller.
#
# With GCC, AddressSanitizer also pads and registers each of those records as a global of its own,
# four times their size: a program that links the game came to 290 MB, the whole build to 25 GB,
# more than a CI machine has. So there, unless NORVANE_UBSAN_MESSAGES is on, a failed check stops
# the program on the spot (a trap, no record): AddressSanitizer reports it as "ILL" with the stack
# (ASAN_OPTIONS handle_sigill=1, which scripts/test sets), naming the function, file and line of
# the check; the build is a quarter the size. Turn the messages on to learn which check it was.
# The vptr check needs its records and is left out then.
option(NORVANE_UBSAN_MESSAGES "Undefined-behaviour checks print their message instead of trapping (GCC with AddressSanitizer)" OFF)
if(NORVANE_SANITIZE)
    add_compile_options(-fsanitize=${NORVANE_SANITIZE} -fno-omit-frame-pointer -g1 -gz)
    add_link_options(-fsanitize=${NORVANE_SANITIZE} -Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib)
    add_compile_definitions(NORVANE_SANITIZER_BUILD=1)
    # GCC's -fsanitize=undefined leaves out the check of float-to-integer conversions (a value
    # outside the integer's range, a negative one into an unsigned type), which the drawing code
    # does every frame; it is asked for by name.
    if(NORVANE_SANITIZE MATCHES "undefined")
        add_compile_options(-fsanitize=float-cast-overflow)
        add_link_options(-fsanitize=float-cast-overflow)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NORVANE_SANITIZE MATCHES "address" AND NORVANE_SANITIZE MATCHES "undefined"
       AND NOT NORVANE_UBSAN_MESSAGES)
        add_compile_options(-fsanitize-undefined-trap-on-error -fno-sanitize=vptr)
    endif()
    # The AddressSanitizer build is optimized at -O1 (after the build type's -O2, so it wins): the
    # same checks at about three quarters of the compile time, its most expensive build by far.
    # The ThreadSanitizer build keeps -O2: its program tests draw in-between pictures against the
    # clock.
    if(NORVANE_SANITIZE MATCHES "address")
        add_compile_options(-O1)
    endif()
endif()

# NORVANE_WERROR: a warning fails the build. Empty (the default) turns it on in the plain build,
# the one CI's first stage and scripts/test make (GCC on Linux, no sanitizer; Release, Debug and
# RelWithDebInfo all build without one), so that a new warning in the project's own code stops it
# there. It stays off in the sanitizer builds, where GCC's analysis of the instrumented code warns
# of what it cannot follow (libstdc++'s regular expressions and numbers whose bounds -O1 loses,
# under AddressSanitizer; a test's counting operator new, whose delete frees with free, under
# both), in the fuzz build (clang) and in the Windows build (MinGW); ON or OFF overrides. The only
# sources of another project compiled here, Dear ImGui's (cmake/NorvaneDeps.cmake), are compiled
# with every warning off, so it never stops on them.
set(NORVANE_WERROR "" CACHE STRING "Warnings fail the build: ON, OFF, or empty for the plain GCC build on Linux only")
if(NORVANE_WERROR STREQUAL "")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT NORVANE_SANITIZE AND NOT NORVANE_FUZZ)
        set(norvane_werror ON)
    else()
        set(norvane_werror OFF)
    endif()
else()
    set(norvane_werror ${NORVANE_WERROR})
endif()
if(norvane_werror)
    add_compile_options(-Werror)
endif()

# norvane_without_vptr_check(<target> <source>...): the sources of <target> that call into glslang
# are built without UndefinedBehaviorSanitizer's vptr check. Debian builds glslang without RTTI,
# so the type information the check compares against (typeinfo for glslang::TShader, ...) exists
# nowhere and those units would not link. The rest of the target keeps the check.
function(norvane_without_vptr_check target)
    if(NORVANE_SANITIZE MATCHES "undefined")
        set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=vptr)
    endif()
endfunction()

option(NORVANE_BUILD_TESTS "Build the tests" ON)
option(NORVANE_BUILD_BENCHMARKS "Build the benchmarks" ON)
