# norvane_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...] [TIMEOUT <s>]
#                  [ENVIRONMENT <VAR=value>...])
#
# Builds one GoogleTest executable and registers each of its tests with CTest under the given
# labels, so that `ctest -L <label>` runs one area.
if(NORVANE_BUILD_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # Helpers shared by the tests of several areas (tests/support/testing/).
    add_library(norvane_test_support INTERFACE)
    target_include_directories(norvane_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests/support)
endif()

# The test programs the Windows build runs under Wine.
set(NORVANE_WINDOWS_TEST_PROGRAMS fast_d3d_tests fast_dxgi_tests)

function(norvane_add_test name)
    if(NOT NORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;SOURCES;LIBS;ENVIRONMENT" ${ARGN})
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
        target_link_libraries(${name} PRIVATE ${libs} norvane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
        add_test(NAME ${name}.not_on_windows COMMAND ${CMAKE_COMMAND} -E echo
            "skipped: ${name} uses POSIX test helpers (setenv, mkdtemp, fork, rlimits, alarm) not ported to Windows")
        set_tests_properties(${name}.not_on_windows PROPERTIES LABELS "${T_LABELS}" SKIP_REGULAR_EXPRESSION "skipped:")
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} norvane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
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
endfunction()

# norvane_add_benchmark(<name> SOURCES <file>... [LIBS <target>...]): a Google Benchmark program
# that is built, not run by CTest.
function(norvane_add_benchmark name)
    if(NOT NORVANE_BUILD_BENCHMARKS)
        return()
    endif()
    find_package(benchmark REQUIRED)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
