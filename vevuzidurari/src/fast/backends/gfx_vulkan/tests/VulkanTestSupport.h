#pragma once

// A real Vulkan rendering API for the tests and the benchmark, on Mesa's lavapipe under Xvfb: the
// SDL test window with a Vulkan surface, an ImGui context without a platform backend standing in
// for the GUI, the built-in archive (which carries the template) and a folder archive for test
// files, console variables, and an application folder of its own (VEV_HOME) for the cache files.
//
//     VkTest::Harness h;
//     if (!h.Available()) GTEST_SKIP() << h.SkipReason();
//     ASSERT_TRUE(h.Start());            // VulkanInit and Init
//     h.Frame({{10, 10, 50, 40, IM_COL32(255, 0, 0, 255)}});

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fast/GfxRenderingAPIVK.h"
#include "testing/SdlTestWindow.h"

struct ImGuiContext;

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace VkTest {

struct Rect {
    float x0, y0, x1, y1;
    uint32_t colour;  // IM_COL32
};

// A fresh application folder below the temporary folder, made the program's (VEV_HOME) while the
// object lives.
class AppFolder {
  public:
    AppFolder();
    ~AppFolder();
    const std::filesystem::path& Path() const { return mPath; }

  private:
    std::filesystem::path mPath;
};

class Harness {
  public:
    // `files`: extra archive files (path inside the archive, text). `withBuiltIn`: mount the
    // built-in archive (false leaves the template out).
    explicit Harness(int width = 160, int height = 120,
                     std::vector<std::pair<std::string, std::string>> files = {}, bool withBuiltIn = true);
    ~Harness();

    // A Vulkan driver with a device is there (else the test skips).
    bool Available();
    std::string SkipReason() const { return mSkipReason; }
    // VulkanInit on the window, then Init.
    bool Start();
    // One frame: NewFrame, the GUI's rectangles through RenderImGuiDrawData, EndFrame.
    void Frame(const std::vector<Rect>& rects = {});

    Testing::SdlTestWindow window;
    std::filesystem::path archiveFolder;
    std::shared_ptr<Vev::ResourceManager> resources;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::unique_ptr<Fast::GfxRenderingAPIVK> api;
    ImGuiContext* gui = nullptr;

  private:
    std::string mSkipReason;
};

// Writes B, G, R, A pixels (rows from the top) as a PNG.
bool WritePng(const std::string& path, const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height);

// The default template's text, read from the source tree.
std::string TemplateText();

}  // namespace VkTest
