# norvane_link_tables(<target> NAME <tables> MAPS <folder>... [NAMES_ONLY <image file>...]
#                     [NAMESPACE <ns>] [LIBS <target>...] [INCLUDES <folder>...])
#
# Runs norvane_linkgen over the map folders or single images (a later folder adds to an earlier one;
# an image file brings its folder's types) and builds the
# static library <target> from the generated <tables>.cpp; its generated header <tables>.h is on
# the library's public include path. NAMES_ONLY images are read first and without their host code
# (their windows, ROM ranges and data only). LIBS are the libraries whose headers and symbols the
# map names (the game's code); INCLUDES extra include folders for those headers.
function(norvane_link_tables target)
    cmake_parse_arguments(L "" "NAME;NAMESPACE" "MAPS;NAMES_ONLY;LIBS;INCLUDES" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated)
    set(cpp ${out}/${L_NAME}.cpp)
    set(header ${out}/${L_NAME}.h)
    set(inputs)
    foreach(folder ${L_MAPS})
        if(IS_DIRECTORY ${folder})
            file(GLOB_RECURSE jsons CONFIGURE_DEPENDS ${folder}/*.json)
        else()
            # One image of a map, with its folder's types.
            get_filename_component(parent ${folder} DIRECTORY)
            file(GLOB jsons CONFIGURE_DEPENDS ${parent}/types/*.json)
            list(APPEND jsons ${folder})
        endif()
        list(APPEND inputs ${jsons})
    endforeach()
    set(names_only_args)
    foreach(image ${L_NAMES_ONLY})
        list(APPEND names_only_args --names-only ${image})
        list(APPEND inputs ${image})
    endforeach()
    set(ns_args)
    if(L_NAMESPACE)
        set(ns_args --namespace ${L_NAMESPACE})
    endif()
    add_custom_command(
        OUTPUT ${cpp} ${header}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND norvane_linkgen --name ${L_NAME} --cpp ${cpp} --header ${header} ${ns_args} ${names_only_args} ${L_MAPS}
        DEPENDS norvane_linkgen ${inputs}
        COMMENT "Generating the link tables ${L_NAME}"
        VERBATIM)
    add_library(${target} STATIC ${cpp})
    norvane_link_type_headers(${out} ${L_MAPS} ${L_NAMES_ONLY})
    target_include_directories(${target} PUBLIC ${out} ${CMAKE_SOURCE_DIR}/src ${L_INCLUDES})
    target_link_libraries(${target} PUBLIC ${L_LIBS})
endfunction()

# norvane_link_header(<target> NAME <tables> MAPS <folder>...)
#
# Generates only the header of the tables <tables> (the image constants, the types and the
# declarations of the named storage) for code that <target> compiles, without linking the tables:
# the program links the real tables, a test links its own set made from the same maps and an
# overlay. The header goes on <target>'s private include path.
function(norvane_link_header target)
    cmake_parse_arguments(L "" "NAME" "MAPS" ${ARGN})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${L_NAME}_header)
    set(inputs)
    foreach(folder ${L_MAPS})
        file(GLOB_RECURSE jsons CONFIGURE_DEPENDS ${folder}/*.json)
        list(APPEND inputs ${jsons})
    endforeach()
    add_custom_command(
        OUTPUT ${out}/${L_NAME}.h
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND norvane_linkgen --name ${L_NAME} --cpp ${out}/unused.cpp --header ${out}/${L_NAME}.h ${L_MAPS}
        DEPENDS norvane_linkgen ${inputs}
        COMMENT "Generating the link header ${L_NAME}.h"
        VERBATIM)
    target_sources(${target} PRIVATE ${out}/${L_NAME}.h)
    norvane_link_type_headers(${out} ${L_MAPS})
    target_include_directories(${target} PRIVATE ${out})
endfunction()
