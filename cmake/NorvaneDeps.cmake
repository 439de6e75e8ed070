# Third-party libraries. Everything comes from Debian packages, except SDL3 (built by
# scripts/setup into its cache prefix, which the scripts pass as CMAKE_PREFIX_PATH) and
# Dear ImGui (sources kept by scripts/setup in NORVANE_IMGUI_DIR and compiled here).

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
if(WIN32)
    # Header-only; scripts/setup copies this machine's headers into the Windows prefix.
    find_path(NORVANE_JSON_INCLUDE_DIR nlohmann/json.hpp REQUIRED)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${NORVANE_JSON_INCLUDE_DIR}")
else()
    find_package(nlohmann_json 3.11 REQUIRED)
endif()
find_package(tinyxml2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SDL3 3.2 REQUIRED CONFIG)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(WIN32)
    # The Windows build (cmake/toolchains/mingw-w64-x86_64.cmake): every library but SDL3 is
    # static, cross-built by scripts/setup into its Windows prefix. It has no Vulkan backend
    # (that needs glslang cross-built), so it offers the DirectX 11 and OpenGL pairs only.
    find_package(libzip CONFIG REQUIRED)
    add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::LIBZIP INTERFACE libzip::zip)
    target_compile_definitions(PkgConfig::LIBZIP INTERFACE ZIP_STATIC)
    find_path(NORVANE_XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
    find_library(NORVANE_XXHASH_LIBRARY xxhash REQUIRED)
    add_library(PkgConfig::XXHASH INTERFACE IMPORTED)
    target_include_directories(PkgConfig::XXHASH SYSTEM INTERFACE "${NORVANE_XXHASH_INCLUDE_DIR}")
    target_link_libraries(PkgConfig::XXHASH INTERFACE "${NORVANE_XXHASH_LIBRARY}")
    set(GLEW_USE_STATIC_LIBS ON)
    find_package(GLEW REQUIRED)
else()
    find_package(BZip2 REQUIRED)
    pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
    find_package(Vulkan REQUIRED)
    find_package(GLEW REQUIRED)
endif()

# glslang with its SPIR-V generator (Debian's glslang-dev ships a CMake package); on Linux only.
if(NOT WIN32)
    find_package(glslang CONFIG QUIET)
    if(NOT glslang_FOUND)
        message(FATAL_ERROR "glslang (glslang-dev) not found; run scripts/setup")
    endif()
endif()

# stb is header-only in Debian's libstb-dev.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(norvane_stb INTERFACE)
target_include_directories(norvane_stb SYSTEM INTERFACE "${STB_INCLUDE_DIR}")

set(NORVANE_IMGUI_DIR "" CACHE PATH "Dear ImGui sources (kept by scripts/setup)")
if(NOT EXISTS "${NORVANE_IMGUI_DIR}/imgui.h")
    message(FATAL_ERROR "Dear ImGui sources not found in '${NORVANE_IMGUI_DIR}'; run scripts/setup")
endif()
add_library(imgui STATIC
    ${NORVANE_IMGUI_DIR}/imgui.cpp
    ${NORVANE_IMGUI_DIR}/imgui_draw.cpp
    ${NORVANE_IMGUI_DIR}/imgui_tables.cpp
    ${NORVANE_IMGUI_DIR}/imgui_widgets.cpp
    ${NORVANE_IMGUI_DIR}/imgui_demo.cpp
    ${NORVANE_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
    ${NORVANE_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui SYSTEM PUBLIC "${NORVANE_IMGUI_DIR}" "${NORVANE_IMGUI_DIR}/backends")
target_compile_options(imgui PRIVATE -w)
# One build for the program and the tests: the test interface's item hooks are compiled in (as
# no-ops unless a test turns them on), so a GUI test can find an item by its label and click it.
target_sources(imgui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/imgui_test_hooks.cpp)
target_compile_definitions(imgui PUBLIC IMGUI_ENABLE_TEST_ENGINE)
if(WIN32)
    # The DXGI window and the Direct3D 11 renderer's GUI glue.
    target_sources(imgui PRIVATE
        ${NORVANE_IMGUI_DIR}/backends/imgui_impl_win32.cpp
        ${NORVANE_IMGUI_DIR}/backends/imgui_impl_dx11.cpp)
    target_link_libraries(imgui PUBLIC SDL3::SDL3 OpenGL::GL d3d11 d3dcompiler dxgi dwmapi)
    return()
endif()
target_sources(imgui PRIVATE ${NORVANE_IMGUI_DIR}/backends/imgui_impl_vulkan.cpp)
# Its Vulkan renderer takes its entry points from the Vulkan backend's loader
# (ImGui_ImplVulkan_LoadFunctions): nothing links the Vulkan loader, only its headers are used.
# Code that includes imgui_impl_vulkan.h defines VK_NO_PROTOTYPES itself (the Vulkan backend does).
target_link_libraries(imgui PUBLIC SDL3::SDL3 Vulkan::Headers OpenGL::GL)
target_compile_definitions(imgui PRIVATE IMGUI_IMPL_VULKAN_NO_PROTOTYPES)
