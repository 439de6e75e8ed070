# norvane_add_test(<name> LABELS <label>... SOURCES <file>... [LIBS <target>...])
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

function(norvane_add_test name)
    if(NOT NORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} norvane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    gtest_discover_tests(${name}
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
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
