/*
 * Gives Vulkan tests and benchmarks a throwaway application folder, a window with a renderer,
 * resources and ImGui context of its own, and helpers for pictures and shader text. A caller asks
 * Available first, then Start, then draws with Frame. Folders are made in the temporary directory
 * and removed by the destructors.
 */
#include "VulkanTestSupport.h"

#include <imgui.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fast/VulkanSupport.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace VkTest {

namespace {
// Shared by both kinds of folder; together with the process id it keeps their names apart.
int gFolders = 0;
}

AppFolder::AppFolder() {
    mPath = std::filesystem::temp_directory_path() /
            ("norvane-vk-app-" + std::to_string(getpid()) + "-" + std::to_string(gFolders++));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
    setenv("VEV_HOME", mPath.c_str(), 1);
}

// Unsets the variable without restoring an earlier value, so of two overlapping folders the first
// to go ends the setting for both.
AppFolder::~AppFolder() {
    unsetenv("VEV_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

Harness::Harness(int width, int height, std::vector<std::pair<std::string, std::string>> files, bool withBuiltIn)
    : window(Testing::SdlTestWindow::Api::Vulkan, width, height) {
    archiveFolder = std::filesystem::temp_directory_path() /
                    ("norvane-vk-archive-" + std::to_string(getpid()) + "-" + std::to_string(gFolders++));
    std::filesystem::remove_all(archiveFolder);
    std::filesystem::create_directories(archiveFolder);
    for (const auto& [path, text] : files) {
        const auto file = archiveFolder / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Init is given the folder.
        std::ofstream(file, std::ios::binary) << text;
    }
    resources = std::make_shared<Vev::ResourceManager>(nullptr);
    if (withBuiltIn) {
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
    }
    nlohmann::json args = {{"archivePaths", std::vector<std::string>{archiveFolder.string()}}};
    resources->Init(args);
    cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    api = std::make_unique<Fast::GfxRenderingAPIVK>(cvars, resources);
    gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // Keeps ImGui from reading or writing a settings file in the working directory.
    io.IniFilename = nullptr;
}

// ImGui's renderer part is shut down while the API and the context still exist; the context goes
// only after the API.
Harness::~Harness() {
    if (api != nullptr) {
        api->ShutdownImGui();
    }
    api.reset();
    if (gui != nullptr) {
        ImGui::DestroyContext(gui);
    }
    resources.reset();
    std::error_code ignored;
    std::filesystem::remove_all(archiveFolder, ignored);
}

bool Harness::Available() {
    if (!window.Ok()) {
        mSkipReason = window.Error();
        return false;
    }
    if (!Fast::Vulkan_IsSupported()) {
        mSkipReason = "no Vulkan driver with a device on this machine";
        return false;
    }
    // The support check gives its library reference back, so one is taken here that stays for the
    // renderer.
    if (!Fast::Vulkan_LoadLibrary()) {
        mSkipReason = std::string("the Vulkan library does not load: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Init runs only once VulkanInit has succeeded.
bool Harness::Start() {
    if (!api->VulkanInit(window.Window())) {
        return false;
    }
    api->Init();
    return true;
}

void Harness::Frame(const std::vector<Rect>& rects) {
    // With several harnesses alive, another context may be current, because CreateContext restores
    // the one that was current before it.
    ImGui::SetCurrentContext(gui);
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window.Window(), &w, &h);
    ImGuiIO& io = ImGui::GetIO();
    // Read again each frame, so the drawing follows a resized window.
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // A fixed step keeps ImGui's timing independent of how fast the test runs.
    io.DeltaTime = 1.0f / 60.0f;
    api->NewFrame();
    api->StartFrame();
    ImGui::NewFrame();
    // The background list takes rectangles without an ImGui window around them.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const Rect& r : rects) {
        list->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), r.colour);
    }
    ImGui::Render();
    api->RenderImGuiDrawData(ImGui::GetDrawData());
    api->EndFrame();
}

// Swaps blue and red and makes each pixel opaque: bytes 10, 20, 30, 0 become 30, 20, 10, 255. bgra
// must hold width * height * 4 bytes.
bool WritePng(const std::string& path, const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba(bgra.size());
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        rgba[i] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i];
        rgba[i + 3] = 255;
    }
    return stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                          static_cast<int>(width) * 4) != 0;
}

// Reads the template from the source tree, not the archive; a file that cannot be opened gives an
// empty string.
std::string TemplateText() {
    std::ifstream in(NORVANE_SOURCE_DIR "/assets/builtin/shaders/vulkan/default.shader.glsl", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace VkTest
