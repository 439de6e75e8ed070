# Fuzz entries: libFuzzer targets for the readers of outside files.
#
# norvane_add_fuzzer(<name> SOURCES <file>... [LIBS <target>...] CORPUS <folder> [DICT <file>]
#                    [ARGS <libFuzzer option>...] [LABELS <label>...])
#
# SOURCES define LLVMFuzzerTestOneInput. In a build configured with NORVANE_FUZZ=ON (clang, which
# links -fsanitize=fuzzer; scripts/fuzz makes such a build in build-fuzz/) the entry becomes the
# program <name>_fuzz, and CTest runs it for NORVANE_FUZZ_SECONDS on its corpus (label "fuzz"; new
# inputs go to a scratch folder in the build, the corpus in the tree is only read; ARGS are added to
# that run, -close_fd_mask=2 for a reader that writes a line for every input). Every target of
# that build carries libFuzzer's coverage, so the reader's libraries guide the fuzzer too.
#
# In every other build the same sources are linked with a small driver that feeds each file of the
# corpus through the entry once (<name>_fuzz_corpus, under the given labels), so that the corpus
# and the entry stay sound under g++ and the sanitizer builds (not in the Windows build, whose
# test programs are listed in NorvaneTesting.cmake).

option(NORVANE_FUZZ "Build the libFuzzer entries (clang only)" OFF)
set(NORVANE_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz entry in a NORVANE_FUZZ build")

if(NORVANE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "NORVANE_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    enable_testing()
    if(NOT TARGET norvane_fuzzers)
        add_custom_target(norvane_fuzzers)
    endif()
endif()

set(NORVANE_FUZZ_CORPUS_MAIN ${CMAKE_CURRENT_LIST_DIR}/../tests/support/fuzz_corpus_main.cpp)

function(norvane_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS;DICT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
    if(NORVANE_FUZZ)
        add_executable(${name}_fuzz ${F_SOURCES})
        target_link_libraries(${name}_fuzz PRIVATE ${F_LIBS})
        target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
        add_dependencies(norvane_fuzzers ${name}_fuzz)
        set(scratch ${CMAKE_BINARY_DIR}/fuzz-scratch/${name})
        file(MAKE_DIRECTORY ${scratch})
        set(dict)
        if(F_DICT)
            set(dict -dict=${F_DICT})
        endif()
        add_test(NAME fuzz.${name}
            COMMAND ${name}_fuzz -max_total_time=${NORVANE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                ${dict} ${F_ARGS} -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-crashes/${name}- ${scratch} ${F_CORPUS})
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-crashes)
        math(EXPR limit "${NORVANE_FUZZ_SECONDS} + 120")
        set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${limit}
            ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
    elseif(NORVANE_BUILD_TESTS AND NOT WIN32)
        add_executable(${name}_fuzz_corpus ${F_SOURCES} ${NORVANE_FUZZ_CORPUS_MAIN})
        target_link_libraries(${name}_fuzz_corpus PRIVATE ${F_LIBS})
        add_test(NAME ${name}.FuzzCorpus COMMAND ${name}_fuzz_corpus ${F_CORPUS})
        set_tests_properties(${name}.FuzzCorpus PROPERTIES LABELS "${F_LABELS}" TIMEOUT 120)
    endif()
endfunction()
