# norvane_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...] [TIMEOUT <s>]
#                  [WHOLE_TIMEOUT <s>] [ENVIRONMENT <VAR=value>...])
#
# Builds one GoogleTest executable and registers each of its tests with CTest under the given
# labels, so that `ctest -L <label>` runs one area; and the whole program once more as one entry,
# <name>.whole (norvane_whole_run).
if(NORVANE_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # Helpers shared by the tests of several areas (tests/support/testing/).
    add_library(norvane_test_support INTERFACE)
    target_include_directories(norvane_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests/support)
    # The main of every test program (in place of GoogleTest's own, testing/TestMain.cpp).
    add_library(norvane_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/testing/TestMain.cpp)
    target_link_libraries(norvane_test_main PUBLIC norvane_test_support GTest::gtest)
endif()

# The test programs the Windows build runs under Wine. Their files named *_posix_test.cpp test what
# only POSIX systems have (fork, rlimits, signal handlers) and are not built there; a program with a
# list NORVANE_WINDOWS_TEST_FILES_<program> is built from those test files only (and its support
# sources), since its other files still lean on POSIX test helpers (fork, inotify, dlfcn). What is
# left out is reported as one skipped entry naming the files.
set(NORVANE_WINDOWS_TEST_PROGRAMS fast_d3d_tests fast_dxgi_tests config_tests port_save_tests port_runtime_tests
    port_tests platform_tests)
set(NORVANE_WINDOWS_TEST_FILES_port_runtime_tests flash_path_test.cpp rt_env_test.cpp setting_registry_test.cpp)
set(NORVANE_WINDOWS_TEST_FILES_platform_tests files_portable_test.cpp console_win32_test.cpp processors_win32_test.cpp
    environment_portable_test.cpp)
set(NORVANE_WINDOWS_TEST_FILES_port_tests fatal_handlers_test.cpp low_reservation_test.cpp
    startup_renderer_test.cpp window_program_win32_test.cpp)

function(norvane_add_test name)
    if(NOT NORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT;WHOLE_TIMEOUT" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    # The Windows build runs the programs written for Windows too (NORVANE_WINDOWS_TEST_PROGRAMS,
    # under Wine); the others still lean on POSIX test helpers (setenv, mkdtemp, fork, rlimits,
    # alarm) and are registered as one skipped test each, with that reason; their targets exist
    # (so their folders can still set them up) but are not built.
    if(WIN32 AND NOT name IN_LIST NORVANE_WINDOWS_TEST_PROGRAMS)
        add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
        # Only what exists here (a Linux-only package such as X11 is not looked for).
        set(libs)
        foreach(lib IN LISTS T_LIBS)
            if(TARGET ${lib} OR NOT lib MATCHES "::")
                list(APPEND libs ${lib})
            endif()
        endforeach()
        target_link_libraries(${name} PRIVATE ${libs} norvane_test_support GTest::gtest GTest::gmock norvane_test_main)
        add_test(NAME ${name}.not_on_windows COMMAND ${CMAKE_COMMAND} -E echo
            "skipped: ${name} uses POSIX test helpers (setenv, mkdtemp, fork, rlimits, alarm) not ported to Windows")
        set_tests_properties(${name}.not_on_windows PROPERTIES LABELS "${T_LABELS}" SKIP_REGULAR_EXPRESSION "skipped:")
        return()
    endif()
    if(WIN32)
        set(kept)
        set(dropped)
        foreach(source IN LISTS T_SOURCES)
            get_filename_component(file ${source} NAME)
            if(NOT file MATCHES "_test\\.cpp$" OR (NOT file MATCHES "_posix_test\\.cpp$" AND
                    (NOT DEFINED NORVANE_WINDOWS_TEST_FILES_${name} OR file IN_LIST NORVANE_WINDOWS_TEST_FILES_${name})))
                list(APPEND kept ${source})
            else()
                list(APPEND dropped ${file})
            endif()
        endforeach()
        set(T_SOURCES ${kept})
        if(dropped)
            list(JOIN dropped " " dropped)
            add_test(NAME ${name}.not_on_windows COMMAND ${CMAKE_COMMAND} -E echo
                "skipped: ${dropped} of ${name} test POSIX-only behaviour or use POSIX test helpers (fork, rlimits, inotify, dlfcn, signals)")
            set_tests_properties(${name}.not_on_windows PROPERTIES LABELS "${T_LABELS}" SKIP_REGULAR_EXPRESSION "skipped:")
        endif()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} norvane_test_support GTest::gtest GTest::gmock norvane_test_main)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(env_property)
    if(T_ENVIRONMENT)
        set(env_property ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name}
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ${env_property}
        DISCOVERY_TIMEOUT 60)
    set(whole_timeout)
    if(T_WHOLE_TIMEOUT)
        set(whole_timeout TIMEOUT ${T_WHOLE_TIMEOUT})
    endif()
    norvane_whole_run(${name} ${whole_timeout} ENVIRONMENT ${T_ENVIRONMENT})
endfunction()

# norvane_whole_run(<program> [TIMEOUT <s>] [ENVIRONMENT <VAR=value>...] [ARGUMENTS <arg>...])
#
# The CTest entry <program>.whole (label "whole" only, so that `ctest -L <area>` still runs each
# test in a process of its own): every test of the program in one process, shuffled, with the seed
# printed (tests/support/whole_run.sh; NORVANE_WHOLE_SEED repeats an order). It finds what one test
# leaves for the next: state not put back, pointers into freed memory, threads still running. Its
# time limit is the run's, 900 s unless TIMEOUT says more. Not on Windows, whose stage runs the
# test programs under Wine one test at a time.
#
# A program that still fails whole, on state one test leaves for the next that is being put right,
# goes on the list below: its entry is made but disabled (CTest lists it as "Not Run (Disabled)"),
# and it comes off the list with its mend. None is on it now.
set(NORVANE_WHOLE_PENDING)
function(norvane_whole_run program)
    if(NOT NORVANE_BUILD_TESTS OR WIN32)
        return()
    endif()
    cmake_parse_arguments(W "" "TIMEOUT" "ENVIRONMENT;ARGUMENTS" ${ARGN})
    if(NOT W_TIMEOUT)
        set(W_TIMEOUT 900)
    endif()
    # The script's own limit ends the program first, so that a hang names its test.
    math(EXPR limit "${W_TIMEOUT} - 30")
    add_test(NAME ${program}.whole
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/whole_run.sh ${limit} $<TARGET_FILE:${program}> ${W_ARGUMENTS})
    set_tests_properties(${program}.whole PROPERTIES LABELS whole TIMEOUT ${W_TIMEOUT}
        ENVIRONMENT "${W_ENVIRONMENT}")
    # The longest entries, started first.
    set_tests_properties(${program}.whole PROPERTIES COST 1000)
    if(program IN_LIST NORVANE_WHOLE_PENDING)
        set_tests_properties(${program}.whole PROPERTIES DISABLED TRUE)
    endif()
endfunction()

# norvane_add_benchmark(<name> SOURCES <file>... [LIBS <target>...] [ENVIRONMENT <VAR=value>...]): a
# Google Benchmark program. The tests run it once as a smoke run (CTest entry bench.<name>, label
# "bench": a tiny minimum time and NORVANE_BENCH_SMOKE set, testing/BenchSmoke.h), so that every
# benchmark keeps ending by itself and doing its work; measuring is done by hand.
function(norvane_add_benchmark name)
    if(NOT NORVANE_BUILD_BENCHMARKS)
        return()
    endif()
    find_package(benchmark REQUIRED)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    if(NORVANE_BUILD_TESTS)
        add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.001)
        set(environment NORVANE_BENCH_SMOKE=1 ${B_ENVIRONMENT})
        # A benchmark that can no longer do its work reports an error: that fails the smoke run.
        set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 300 ENVIRONMENT "${environment}"
            FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
    endif()
endfunction()
