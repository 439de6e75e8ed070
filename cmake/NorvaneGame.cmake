# The game's areas: one static library per folder of game/src, lowest first, each linking only the
# game libraries below it (scripts/tests/structure_test.sh holds the order), and the test programs
# over them. game/src/fragments/README.md has the recipe for a new screen.

# The link-map images that hold no host code (names, windows and ROM ranges only): every test's
# link tables have them. An image that names host code (an entry, functions, globals or headers)
# belongs to the area that builds that code, which names it in MAPS.
set(NORVANE_GAME_MAP ${CMAKE_SOURCE_DIR}/game/link)
file(GLOB norvane_game_map_images CONFIGURE_DEPENDS ${NORVANE_GAME_MAP}/*.json)
set(NORVANE_GAME_MAP_COMMON)
foreach(image IN LISTS norvane_game_map_images)
    file(READ ${image} text)
    if(NOT text MATCHES "\"(entry|functions|globals|headers)\"")
        list(APPEND NORVANE_GAME_MAP_COMMON ${image})
    endif()
endforeach()

# norvane_game_area(<name> [FOLDERS <folder>...] [LIBS <library>...] [MAPS <image>...]
#                   [EXACT_FLOATS])
#
# The library game_<name> from the .cpp files of FOLDERS (relative to game/src; by default the
# calling folder and its sub-folders, without tests/, bench/ and fuzz/). LIBS are the game libraries
# below it that it calls (and any other library); MAPS the link-map images (game/link/<image>.json)
# whose host code it holds. EXACT_FLOATS compiles it without fused multiply-adds, for code whose
# results must round as the console's do. Every game library is compiled with -frounding-math: the
# game's threads round toward zero at run time. It includes the headers of its FOLDERS and of the
# libraries it links, and no others (its include view, cmake/NorvaneIncludes.cmake).
function(norvane_game_area name)
    cmake_parse_arguments(A "EXACT_FLOATS" "" "FOLDERS;LIBS;MAPS" ${ARGN})
    set(target game_${name})
    if(NOT A_FOLDERS)
        file(RELATIVE_PATH here ${CMAKE_SOURCE_DIR}/game/src ${CMAKE_CURRENT_SOURCE_DIR})
        set(A_FOLDERS ${here})
    endif()
    set(sources)
    foreach(folder IN LISTS A_FOLDERS)
        set(root ${CMAKE_SOURCE_DIR}/game/src/${folder})
        file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp)
        # Matched below the folder, so that a checkout in a folder of such a name keeps its sources.
        set(found)
        foreach(source IN LISTS all)
            file(RELATIVE_PATH relative ${root} ${source})
            if(NOT relative MATCHES "(^|/)(tests|bench|fuzz)/")
                list(APPEND found ${source})
            endif()
        endforeach()
        # A sub-folder with a CMakeLists.txt of its own is a library of its own (data/save_format).
        file(GLOB_RECURSE own LIST_DIRECTORIES false ${root}/*/CMakeLists.txt)
        foreach(list_file IN LISTS own)
            get_filename_component(sub ${list_file} DIRECTORY)
            list(FILTER found EXCLUDE REGEX "^${sub}/")
        endforeach()
        list(APPEND sources ${found})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE -frounding-math)
    if(A_EXACT_FLOATS)
        target_compile_options(${target} PRIVATE -ffp-contract=off)
    endif()
    target_link_libraries(${target} PUBLIC ${A_LIBS} game_base)
    set(owns)
    foreach(folder IN LISTS A_FOLDERS)
        list(APPEND owns game/src/${folder})
    endforeach()
    norvane_include_view(${target} ${owns})
    target_include_directories(${target} PRIVATE ${NORVANE_GAME_LINK_HEADER_DIR})
    add_dependencies(${target} game_link_header)
    set(maps)
    foreach(image IN LISTS A_MAPS)
        list(APPEND maps ${NORVANE_GAME_MAP}/${image}.json)
    endforeach()
    set(below)
    foreach(lib IN LISTS A_LIBS)
        if(lib MATCHES "^game_")
            list(APPEND below ${lib})
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES NORVANE_GAME_MAPS "${maps}" NORVANE_GAME_BELOW "${below}")
    set_property(GLOBAL APPEND PROPERTY NORVANE_GAME_LIBRARIES ${target})
endfunction()

# norvane_game_libraries(<out> <library>...): the game libraries among the given ones with every
# game library below them, each once.
function(norvane_game_libraries out)
    set(seen)
    set(todo ${ARGN})
    while(todo)
        list(POP_FRONT todo lib)
        if(lib STREQUAL "game")
            get_property(all GLOBAL PROPERTY NORVANE_GAME_LIBRARIES)
            list(APPEND todo ${all})
        elseif(lib MATCHES "^game_" AND TARGET ${lib} AND NOT lib IN_LIST seen)
            get_target_property(type ${lib} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                list(APPEND seen ${lib})
                get_target_property(below ${lib} NORVANE_GAME_BELOW)
                if(below)
                    list(APPEND todo ${below})
                endif()
            endif()
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# norvane_game_tables(<target> LIBS <game library>... [OVERLAYS <map folder>...]
#                     [INCLUDES <folder>...])
#
# The link tables game_link of a test program that links only these game libraries: the images
# of the libraries and of everything below them with their host code, every other image without
# it, then the test's own map folders on top (a later folder adds to an earlier one). A second call
# with the same target reuses the tables.
function(norvane_game_tables target)
    if(TARGET ${target})
        return()
    endif()
    cmake_parse_arguments(T "" "" "LIBS;OVERLAYS;INCLUDES" ${ARGN})
    # The resident image names host code up to the models: every set has them.
    norvane_game_libraries(libs ${T_LIBS} game_models)
    set(maps ${NORVANE_GAME_MAP_COMMON})
    foreach(lib IN LISTS libs)
        get_target_property(own ${lib} NORVANE_GAME_MAPS)
        if(own)
            list(APPEND maps ${own})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES maps)
    list(SORT maps)
    # The other images by window and ROM range only: the game's code runs fragments by range, and
    # one without host code in the program answers 0 a frame later.
    set(names_only ${norvane_game_map_images})
    list(REMOVE_ITEM names_only ${maps})
    norvane_link_tables(${target} NAME game_link MAPS ${maps} ${T_OVERLAYS} NAMES_ONLY ${names_only}
        INCLUDES ${T_INCLUDES} LIBS ${libs})
endfunction()

# norvane_game_test(<program> LABELS <label>... [SOURCES <file>...] [LIBS <library>...]
#                   [TABLES <target>] [OVERLAYS <map folder>...] [INCLUDES <folder>...])
#
# A game test program: SOURCES (by default the calling folder's tests/*_test.cpp) over LIBS (the
# test support first, then the game libraries it tests; only what those need below them comes
# along) with link tables made for exactly those libraries (TABLES names a set to share between
# programs; OVERLAYS are the test's own map folders), and the test support's hook installer of
# each game library linked. INCLUDES go on the program's include path. The programs are made once
# every game library exists (norvane_game_tests_made, at the end of game/src/CMakeLists.txt), so a
# folder's tests may link libraries above it.
function(norvane_game_test program)
    if(NOT NORVANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TABLES" "LABELS;SOURCES;LIBS;OVERLAYS;INCLUDES" ${ARGN})
    if(NOT T_SOURCES)
        file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    endif()
    foreach(key SOURCES OVERLAYS INCLUDES)
        set(absolute)
        foreach(path IN LISTS T_${key})
            get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            list(APPEND absolute ${path})
        endforeach()
        set(T_${key} ${absolute})
    endforeach()
    if(NOT T_TABLES)
        set(T_TABLES ${program}_link)
    endif()
    set_property(GLOBAL APPEND PROPERTY NORVANE_GAME_TESTS ${program})
    foreach(key LABELS SOURCES LIBS OVERLAYS INCLUDES TABLES)
        set_property(GLOBAL PROPERTY NORVANE_GAME_TEST_${program}_${key} "${T_${key}}")
    endforeach()
endfunction()

# Makes the game test programs declared so far.
function(norvane_game_tests_made)
    get_property(programs GLOBAL PROPERTY NORVANE_GAME_TESTS)
    foreach(program IN LISTS programs)
        foreach(key LABELS SOURCES LIBS OVERLAYS INCLUDES TABLES)
            get_property(T_${key} GLOBAL PROPERTY NORVANE_GAME_TEST_${program}_${key})
        endforeach()
        norvane_game_tables(${T_TABLES} LIBS ${T_LIBS} OVERLAYS ${T_OVERLAYS} INCLUDES ${T_INCLUDES})
        # Each game library's hook tables, filled by the test support's installer of that library:
        # compiled once (against the game's link header, as the libraries are) and linked into
        # each program that links the library as an object, so that it is always taken.
        norvane_game_libraries(libs ${T_LIBS} game_models)
        foreach(lib IN LISTS libs)
            set(installer ${CMAKE_SOURCE_DIR}/tests/support/game_testing/hooks/${lib}.cpp)
            if(EXISTS ${installer})
                if(NOT TARGET ${lib}_hooks_installer)
                    add_library(${lib}_hooks_installer OBJECT EXCLUDE_FROM_ALL ${installer})
                    target_include_directories(${lib}_hooks_installer PRIVATE ${CMAKE_SOURCE_DIR}/tests/support
                        ${CMAKE_SOURCE_DIR}/tests/support/game_testing ${CMAKE_SOURCE_DIR}/game/src
                        ${CMAKE_SOURCE_DIR}/src ${NORVANE_GAME_LINK_HEADER_DIR})
                    target_link_libraries(${lib}_hooks_installer PRIVATE game_base synth_cart GTest::gtest
                        GTest::gmock)
                    add_dependencies(${lib}_hooks_installer game_link_header)
                endif()
                list(APPEND T_SOURCES $<TARGET_OBJECTS:${lib}_hooks_installer>)
            endif()
        endforeach()
        norvane_add_test(${program} LABELS ${T_LABELS} SOURCES ${T_SOURCES} LIBS ${T_LIBS} ${T_TABLES} synth_cart)
        if(TARGET ${program} AND T_INCLUDES)
            target_include_directories(${program} PRIVATE ${T_INCLUDES})
        endif()
    endforeach()
endfunction()
