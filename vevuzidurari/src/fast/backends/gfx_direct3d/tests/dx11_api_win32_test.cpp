// Windows only: the Direct3D 11 API on the DXGI window, drawing for real (under Wine: its
// Direct3D on Mesa's llvmpipe under Xvfb). Where the system refuses the device or a shader, the
// test is skipped with the system's message (fails under NORVANE_EXPECT_D3D11, D3D11Refused.h).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "D3D11Refused.h"
#include "Direct3DChoices.h"
#include "Dx11TestHarness.h"
#include "GfxRenderingAPIDX11.h"
#include "GfxWindowBackendDXGI.h"
#include "HlslShaderGeneration.h"
#include "backends/common/CacheRecords.h"
#include "fast/FrameCapture.h"
#include "fast/ShaderDiskCache.h"
#include "testing/CombinerCases.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/platform/Platform.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "vev/utils/HResultException.h"

namespace {

using Dx11Test::Boxes;
using Dx11Test::Harness;

std::string Title(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    char narrow[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// A library that loads but lacks its entry point (here the system's kernel32.dll in place of each)
// is reported with the missing library's box and an exception, never called through null.
TEST(Dx11Api, ALibraryWithoutItsEntryPointGetsTheMissingLibrarysBox) {
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
        D3D11_REFUSED("no display for the window");
    }
    struct Case {
        const wchar_t* d3d11;
        const wchar_t* compiler;
        const char* box;
    };
    const Case cases[] = {
        {L"kernel32.dll", L"D3DCompiler_47.dll", "d3d11.dll not found\n\nHRESULT: 0x8007007F"},
        {L"d3d11.dll", L"kernel32.dll", "D3DCompiler_47.dll not found\n\nHRESULT: 0x8007007F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Boxes().clear();
        Fast::GfxRenderingAPIDX11::SetLibraryNames(c.d3d11, c.compiler);
        Harness h;
        Fast::GfxRenderingAPIDX11::SetLibraryNames(L"d3d11.dll", L"D3DCompiler_47.dll");
        EXPECT_FALSE(h.refused.empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes().front(), c.box);
    }
}

TEST(Dx11Api, WindowFrameBuffersAndReadBack) {
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
        D3D11_REFUSED("no display for the window");
    }
    Harness h;
    if (h.window->GetWindowHandle() == nullptr) {
        D3D11_REFUSED("the system opened no window (error " << GetLastError() << ")");
    }
    EXPECT_EQ(Title(h.window->GetWindowHandle()), "Norvane (DirectX 11)");
    if (!h.refused.empty()) {
        D3D11_REFUSED("the system refused the Direct3D 11 start-up: " << h.refused);
    }
    Fast::GfxRenderingAPIDX11& api = *h.api;
    EXPECT_STREQ(api.GetName(), "DirectX 11");

    // Read-back rounding of written pixels: white, red, grey 128 with alpha 1, transparent black.
    const int fb = api.CreateFramebuffer();
    api.UpdateFramebufferParameters(fb, 4, 2, 1, false, true, true, true);
    const uint8_t pixels[4 * 2 * 4] = {255, 255, 255, 255, 255, 0, 0, 255, 128, 128, 128, 1, 0, 0, 0, 0,
                                       0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    api.WriteFramebufferPixels(fb, 4, 2, pixels);
    uint16_t out[8] = {};
    api.ReadFramebufferPixels(fb, 4, 2, out);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[1], 0xF801);
    EXPECT_EQ(out[2], 0x8421);
    EXPECT_EQ(out[3], 0x0000);
    EXPECT_EQ(out[4], 0x003F);

    // A smaller picture writes only its own rectangle (it is never read past its end).
    const uint8_t two[2 * 4] = {0, 0, 0, 255, 0, 0, 0, 255};
    api.WriteFramebufferPixels(fb, 2, 1, two);
    api.ReadFramebufferPixels(fb, 4, 2, out);
    EXPECT_EQ(out[0], 0x0001);
    EXPECT_EQ(out[1], 0x0001);
    EXPECT_EQ(out[2], 0x8421);
    EXPECT_EQ(out[4], 0x003F);

    // The window's own picture takes no colour fill; another frame buffer does.
    api.StartFrame();
    api.StartDrawToFramebuffer(0, 1.0f);
    EXPECT_FALSE(api.ClearFramebufferColor(1, 0, 0, 1));
    api.StartDrawToFramebuffer(fb, 1.0f);
    EXPECT_TRUE(api.ClearFramebufferColor(1, 0, 0, 1));
    api.ReadFramebufferPixels(fb, 4, 2, out);
    EXPECT_EQ(out[7], 0xF801);

    // A multisampled frame buffer reads back through a resolve.
    const int msaa = api.CreateFramebuffer();
    api.UpdateFramebufferParameters(msaa, 8, 8, 4, false, true, false, false);
    api.StartDrawToFramebuffer(msaa, 1.0f);
    EXPECT_TRUE(api.ClearFramebufferColor(0, 0, 1, 1));
    uint16_t msaaOut[4] = {};
    api.ReadFramebufferPixels(msaa, 2, 2, msaaOut);
    EXPECT_EQ(msaaOut[0], 0x003F);

    // Depth read-back: a cleared depth of 1.0 is 65532, from the row counted from the bottom.
    const int deep = api.CreateFramebuffer();
    api.UpdateFramebufferParameters(deep, 16, 240, 1, false, true, true, true);
    api.StartDrawToFramebuffer(deep, 1.0f);
    api.ClearFramebuffer(true, true);
    const auto depths = api.ReadPixelDepths(deep, {{10.0f, 0.0f}, {3.0f, 239.0f}});
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_EQ(depths.at({10.0f, 0.0f}), 65532);

    // A deleted texture lets go of its objects; its id is not handed out again.
    const uint32_t t = api.NewTexture();
    api.SelectTexture(0, t);
    api.UploadTexture(pixels, 4, 2);
    api.SetSamplerParameters(0, true, 0, 0);
    EXPECT_NE(api.GetGuiTextureHandle(t), 0u);
    api.DeleteTexture(t);
    EXPECT_EQ(api.GetGuiTextureHandle(t), 0u);
    EXPECT_EQ(api.NewTexture(), t + 1);

    // The window's picture: the red frame buffer scaled into it, read back and kept as a screenshot.
    api.UpdateFramebufferParameters(0, 320, 240, 1, false, true, false, false);
    api.CopyFramebufferRegion(0, fb, 0, 0, 4, 2, 0, 0, 320, 160);
    api.ReadFramebufferPixels(0, 0, 0, nullptr);
    ASSERT_EQ(Fast::gFullScreenCaptureWidth, 320u);
    ASSERT_EQ(Fast::gFullScreenCaptureHeight, 240u);
    const uint8_t* middle = &Fast::gFullScreenCapture[(80 * 320 + 160) * 4];  // B, G, R, A
    EXPECT_EQ(middle[2], 255);
    EXPECT_EQ(middle[1], 0);
    if (const char* shots = std::getenv("NORVANE_SHOTS")) {
        std::vector<uint8_t> rgba(Fast::gFullScreenCapture.size());
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = Fast::gFullScreenCapture[i + 2];
            rgba[i + 1] = Fast::gFullScreenCapture[i + 1];
            rgba[i + 2] = Fast::gFullScreenCapture[i];
            rgba[i + 3] = 255;
        }
        const std::string path = std::string(shots) + "/dxgi-window-wine.png";
        stbi_write_png(path.c_str(), 320, 240, 4, rgba.data(), 320 * 4);
    }
    h.window->SwapBuffersBegin();
    h.window->SwapBuffersEnd();
    api.EndFrame();
}


// An application folder of its own (VEV_HOME), where the shader disk cache goes, for one test.
struct AppFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("norvane-d3d11-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    AppFolder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        Vev::Platform::SetEnvironment("VEV_HOME", path.string().c_str());
    }
    ~AppFolder() {
        Vev::Platform::SetEnvironment("VEV_HOME", nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::vector<std::filesystem::path> Entries() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path / "shadercache" / "d3d11")) {
            files.push_back(entry.path());
        }
        return files;
    }
};

// A warm start makes every program of the table from its cache entry, generating and compiling
// nothing, with the vertex layout the template declared; an entry the device refuses (here: cut
// byte code) is compiled again and rewritten, and the start after that loads it.
TEST(Dx11Api, AWarmStartMakesEveryProgramWithoutGeneratingOrCompiling) {
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
        D3D11_REFUSED("no display for the window");
    }
    const AppFolder app;
    std::vector<const Testing::CombinerCase*> cases;
    for (const auto& c : Testing::CombinerCases()) {
        if (!c.srgb && c.customShaderPath == nullptr) {
            cases.push_back(&c);
        }
    }
    std::vector<uint8_t> floats;
    {
        Harness cold;
        if (!cold.refused.empty()) {
            D3D11_REFUSED("the system refused the Direct3D 11 start-up: " << cold.refused);
        }
        for (const auto* c : cases) {
            auto* p = static_cast<Fast::GfxRenderingAPIDX11::ShaderProgram*>(
                cold.api->CreateProgram(c->combinerId, c->optionFlags));
            ASSERT_NE(p, nullptr) << c->name;
            floats.push_back(p->numFloats);
        }
        EXPECT_EQ(cold.api->ProgramsCompiled(), cases.size());
    }
    ASSERT_EQ(app.Entries().size(), cases.size()) << "one entry per program";
    {
        Harness warm;
        ASSERT_TRUE(warm.refused.empty()) << warm.refused;
        const uint64_t generations = Fast::ShaderTemplateGenerations();
        for (size_t i = 0; i < cases.size(); i++) {
            auto* p = static_cast<Fast::GfxRenderingAPIDX11::ShaderProgram*>(
                warm.api->CreateProgram(cases[i]->combinerId, cases[i]->optionFlags));
            ASSERT_NE(p, nullptr) << cases[i]->name;
            EXPECT_EQ(p->numFloats, floats[i]) << cases[i]->name;
            EXPECT_NE(p->inputLayout, nullptr) << cases[i]->name;
        }
        EXPECT_EQ(Fast::ShaderTemplateGenerations(), generations) << "a hit generates nothing";
        EXPECT_EQ(warm.api->ProgramsLoaded(), cases.size());
        EXPECT_EQ(warm.api->ProgramsCompiled(), 0u);
    }

    // Every entry with its pixel shader's byte code cut short, its checksum made good again: only
    // the device can refuse it.
    for (const auto& file : app.Entries()) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ASSERT_GT(bytes.size(), Fast::kShaderCacheHeaderSize + 16);
        bytes.resize(bytes.size() - 16);
        const std::string_view payload(reinterpret_cast<const char*>(bytes.data()) + Fast::kShaderCacheHeaderSize,
                                       bytes.size() - Fast::kShaderCacheHeaderSize);
        const uint64_t checksum = Fast::ShaderDiskCacheKey({payload});
        for (int i = 0; i < 8; i++) {
            bytes[16 + i] = static_cast<uint8_t>(checksum >> (8 * i));
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                      static_cast<std::streamsize>(bytes.size()));
    }
    for (const uint32_t compiled : {static_cast<uint32_t>(cases.size()), 0u}) {
        Harness again;
        for (const auto* c : cases) {
            ASSERT_NE(again.api->CreateProgram(c->combinerId, c->optionFlags), nullptr) << c->name;
        }
        EXPECT_EQ(again.api->ProgramsCompiled(), compiled);
        EXPECT_EQ(again.api->ProgramsLoaded(), cases.size() - compiled);
    }
}

}  // namespace
