# Third-party libraries. Everything comes from Debian packages, except SDL3 (built by
# scripts/setup into its cache prefix, which the scripts pass as CMAKE_PREFIX_PATH) and
# Dear ImGui (sources kept by scripts/setup in NORVANE_IMGUI_DIR and compiled here).

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(Vulkan REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(SDL3 3.2 REQUIRED CONFIG)

# glslang with its SPIR-V generator (Debian's glslang-dev ships a CMake package).
find_package(glslang CONFIG QUIET)
if(NOT glslang_FOUND)
    message(FATAL_ERROR "glslang (glslang-dev) not found; run scripts/setup")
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
    ${NORVANE_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
    ${NORVANE_IMGUI_DIR}/backends/imgui_impl_vulkan.cpp)
target_include_directories(imgui SYSTEM PUBLIC "${NORVANE_IMGUI_DIR}" "${NORVANE_IMGUI_DIR}/backends")
# Its Vulkan renderer takes its entry points from the Vulkan backend's loader
# (ImGui_ImplVulkan_LoadFunctions): nothing links the Vulkan loader, only its headers are used.
# Code that includes imgui_impl_vulkan.h defines VK_NO_PROTOTYPES itself (the Vulkan backend does).
target_link_libraries(imgui PUBLIC SDL3::SDL3 Vulkan::Headers OpenGL::GL)
target_compile_definitions(imgui PRIVATE IMGUI_IMPL_VULKAN_NO_PROTOTYPES)
target_compile_options(imgui PRIVATE -w)
