# Include views: what a library of the system's own code (src/host/, src/app/) or of the game
# (game/src/) may include. Its headers are included from the two source roots ("host/runtime/rt_env.h",
# "kernel/heap.h"), but neither root is on any library's include path: each library has a folder
# of its own, build/include_views/<library>/, that mirrors the checkout with links to its own
# folders and files and to those of every library it links, directly or through others, and
# nothing else. The compiler then refuses an include of a library above (or beside) it.
#
# Nothing here is listed by hand: a library names the folders it owns (norvane_game_area and
# norvane_port_library do so for theirs), and its view follows its links, as the build has them
# once every folder is read (norvane_include_views_made, at the end of the top-level
# CMakeLists.txt). A folder is linked whole unless a folder or file in it belongs to a library
# outside the view (src/app/ holds the launcher's folder); such a folder is made in the view and
# its other entries linked one by one, and CMake runs again when an entry is added there.
#
# The objects keep naming their headers as before ("game/src/kernel/heap.h" in __FILE__ and in
# the debug information): each library maps its own view back onto the checkout. The Windows
# build is cross-compiled on Linux, where the links are made.

set(NORVANE_INCLUDE_VIEWS ${CMAKE_BINARY_DIR}/include_views)
set_property(GLOBAL PROPERTY NORVANE_VIEW_TARGETS "")

# norvane_include_view(<target> <path>...): <target> owns the folders or files <path> (absolute,
# or relative to the checkout: game/src/kernel, src/host/SoundSettings.h) and reads headers
# through its view, which its users read them through too.
function(norvane_include_view target)
    set(owns)
    foreach(path IN LISTS ARGN)
        get_filename_component(path ${path} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
        file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
        list(APPEND owns ${path})
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY NORVANE_VIEW_OWNS ${owns})
    get_property(known GLOBAL PROPERTY NORVANE_VIEW_TARGETS)
    if(target IN_LIST known)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY NORVANE_VIEW_TARGETS ${target})
    set(view ${NORVANE_INCLUDE_VIEWS}/${target})
    target_include_directories(${target} PUBLIC ${view}/game/src ${view}/src)
    # Back onto the checkout: the absolute path, and the one relative to the build folder that
    # the compiler cache hands the compiler.
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${view})
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${view}/= -ffile-prefix-map=${relative}/=)
endfunction()

# The targets <target> links, directly or through others (aliases resolved, imported ones left
# out), <target> first.
function(norvane_view_closure out target)
    set(seen ${target})
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo t)
        get_target_property(type ${t} TYPE)
        set(deps)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(deps ${t} LINK_LIBRARIES)
        endif()
        get_target_property(more ${t} INTERFACE_LINK_LIBRARIES)
        foreach(d IN LISTS deps more)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
            if(d MATCHES "[$<>:]" OR NOT TARGET ${d})
                continue()
            endif()
            get_target_property(aliased ${d} ALIASED_TARGET)
            if(aliased)
                set(d ${aliased})
            endif()
            get_target_property(imported ${d} IMPORTED)
            if(NOT imported AND NOT d IN_LIST seen)
                list(APPEND seen ${d})
                list(APPEND todo ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Puts <path> (relative to the checkout) into the view <view>: a link to it, or, when something in
# it lies outside the view (<excluded>), a folder of links to its other entries. <owned> are the
# paths every view owner names; an owned entry found inside is left to its own owner.
function(norvane_view_place view path excluded owned)
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    set(split FALSE)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${path})
        foreach(e IN LISTS excluded)
            string(FIND "${e}" "${path}/" at)
            if(at EQUAL 0)
                set(split TRUE)
                break()
            endif()
        endforeach()
    endif()
    if(NOT split)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
        return()
    endif()
    file(MAKE_DIRECTORY ${view}/${path})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}
        ${CMAKE_SOURCE_DIR}/${path}/*)
    foreach(entry IN LISTS entries)
        if(NOT entry IN_LIST owned)
            norvane_view_place(${view} ${entry} "${excluded}" "${owned}")
        endif()
    endforeach()
endfunction()

# Makes every library's view, once every library and link exists.
function(norvane_include_views_made)
    get_property(targets GLOBAL PROPERTY NORVANE_VIEW_TARGETS)
    set(owned)
    foreach(t IN LISTS targets)
        get_target_property(owns ${t} NORVANE_VIEW_OWNS)
        list(APPEND owned ${owns})
        foreach(path IN LISTS owns)
            set(owner_${path} ${t})
        endforeach()
    endforeach()
    foreach(t IN LISTS targets)
        set(view ${NORVANE_INCLUDE_VIEWS}/${t})
        file(REMOVE_RECURSE ${view})
        file(MAKE_DIRECTORY ${view}/game/src ${view}/src)
        norvane_view_closure(closure ${t})
        set(mine)
        set(excluded)
        foreach(path IN LISTS owned)
            if(owner_${path} IN_LIST closure)
                list(APPEND mine ${path})
            else()
                list(APPEND excluded ${path})
            endif()
        endforeach()
        # Parents before what lies in them; what a linked folder holds is there already.
        list(SORT mine)
        foreach(path IN LISTS mine)
            set(inside FALSE)
            get_filename_component(up ${path} DIRECTORY)
            while(up AND NOT inside)
                if(IS_SYMLINK ${view}/${up})
                    set(inside TRUE)
                endif()
                get_filename_component(up ${up} DIRECTORY)
            endwhile()
            if(NOT inside)
                norvane_view_place(${view} ${path} "${excluded}" "${owned}")
            endif()
        endforeach()
    endforeach()
endfunction()

# norvane_link_type_headers(<folder> <map folder or image>...): the headers that the link map's
# types bind to C++ types ("header" of a type) are linked into <folder>, beside the generated link
# header that includes them: whoever includes the link header finds them there, whatever its own
# view holds (every game library reads them through game_link.h).
function(norvane_link_type_headers folder)
    set(jsons)
    foreach(map IN LISTS ARGN)
        if(IS_DIRECTORY ${map})
            file(GLOB_RECURSE found ${map}/*.json)
        else()
            # One image of a map, with its folder's types.
            get_filename_component(parent ${map} DIRECTORY)
            file(GLOB found ${parent}/types/*.json)
            list(APPEND found ${map})
        endif()
        list(APPEND jsons ${found})
    endforeach()
    set(headers)
    foreach(json IN LISTS jsons)
        file(STRINGS ${json} lines REGEX "\"header\"[ \t]*:")
        foreach(line IN LISTS lines)
            string(REGEX MATCHALL "\"header\"[ \t]*:[ \t]*\"[^\"]+\"" pairs "${line}")
            foreach(pair IN LISTS pairs)
                string(REGEX REPLACE ".*\"([^\"]+)\"$" "\\1" header "${pair}")
                list(APPEND headers ${header})
            endforeach()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES headers)
    foreach(header IN LISTS headers)
        foreach(root game/src src)
            if(EXISTS ${CMAKE_SOURCE_DIR}/${root}/${header})
                get_filename_component(parent ${folder}/${header} DIRECTORY)
                file(MAKE_DIRECTORY ${parent})
                file(REMOVE ${folder}/${header})
                file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${root}/${header} ${folder}/${header} SYMBOLIC)
                break()
            endif()
        endforeach()
    endforeach()
endfunction()
