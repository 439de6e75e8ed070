// The launcher's per-frame costs: one desktop frame with four loaded Transfer Pak cards on a
// headless GUI (median and p95 processor time per frame, and the font atlas's texture memory), the
// same with the graphics page open, the cartridge image's verdict the first
// time (the whole image hashed) against a plain SHA-1 of the same file, the cached verdict, and the
// set-up check with four 8 MiB cartridges against plain whole-file reads of the same files.
#include <benchmark/benchmark.h>

#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "port/EngineState.h"
#include "port/launcher/LauncherCards.h"
#include "port/launcher/LauncherFonts.h"
#include "port/launcher/LauncherSettings.h"
#include "port/launcher/LauncherWindow.h"
#include "port/launcher/RomVerdict.h"
#include "port/launcher/tests/LauncherStubWindow.h"
#include "port/launcher/tests/LauncherTestFiles.h"
#include "port/runtime/rt_env.h"
#include "testing/BenchSmoke.h"
#include "testing/HeadlessGui.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"

namespace fs = std::filesystem;
using Testing::LauncherFiles::Bytes;
using Testing::LauncherFiles::GbRom;
using Testing::LauncherFiles::WriteBytes;

namespace {

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The peers' read: one fread of the whole file.
std::vector<char> PlainRead(const std::string& path) {
    std::vector<char> bytes(static_cast<size_t>(fs::file_size(path)));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

// Four Game Boy cartridges of 8 MiB with saves, in the folder.
std::vector<std::string> FourCartridges(const fs::path& folder) {
    std::vector<std::string> paths;
    const char* titles[] = {"VINTARI TAMBER", "VINTARI LINTOR", "VINTARI_HML", "VX_QUESSEL"};
    for (int i = 0; i < 4; i++) {
        const std::string path = (folder / ("cart" + std::to_string(i) + ".gb")).string();
        WriteBytes(path, GbRom(titles[i], 3, 8, 1, 'E'));
        WriteBytes(folder / ("cart" + std::to_string(i) + ".sav"), Bytes(0x8000, 0));
        paths.push_back(path);
    }
    return paths;
}

// One launcher frame after another: the four cards, or the page that `openSwitch` opens. The
// launcher's fonts are built, and the texture memory the GUI's atlas holds at the end is reported.
void LauncherFrames(benchmark::State& state, const char* openSwitch) {
    if (openSwitch != nullptr) {
        setenv(openSwitch, "1", 1);
    }
    Testing::GuiContext env;
    CVarBridgeSetInstance(env.cvars);
    engine_set_context(env.context);
    auto gui = std::make_shared<Testing::HeadlessGui>();
    gui->displaySize = ImVec2(1060.0f, 556.0f);
    auto window = std::make_shared<Testing::LauncherStubWindow>(gui, env.config, env.cvars);
    env.context->GetChildren().Add(window);
    window->Init();
    gui->Init();
    launcher_fonts_reset_for_tests();
    build_launcher_fonts();
    engine_set_window(window);
    LauncherSettings settings = launcher_settings_load();
    const std::vector<std::string> carts = FourCartridges(env.Dir().Path());
    for (int i = 0; i < 4; i++) {
        settings.slots[i] = {true, carts[i], ""};
    }
    bool play = false, quit = false, restart = false;
    auto launcher = std::make_shared<Port::LauncherWindow>(
        Port::LauncherWindow::Links{&settings, &play, &quit, &restart, nullptr, window});
    launcher->Init(nlohmann::json::object());
    launcher->Show();
    gui->AddGuiWindow(launcher);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        gui->BeginGuiFrame();
        gui->FinishGuiFrame();
        times.push_back(ProcessSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p95_us"] = times[std::min(times.size() - 1, times.size() * 95 / 100)] * 1e6;
    double atlasBytes = 0.0;
    for (const ImTextureData* tex : ImGui::GetPlatformIO().Textures) {
        atlasBytes += static_cast<double>(tex->Width) * tex->Height * tex->BytesPerPixel;
    }
    state.counters["atlas_KiB"] = atlasBytes / 1024.0;
    if (openSwitch != nullptr) {
        unsetenv(openSwitch);
    }
    gui->RemoveGuiWindow(launcher->GetName());
    gui->ShutdownImGui();
    engine_set_window(nullptr);
    engine_set_context(nullptr);
    CVarBridgeSetInstance(nullptr);
}
void BM_FrameWithFourCards(benchmark::State& state) {
    LauncherFrames(state, nullptr);
}
BENCHMARK(BM_FrameWithFourCards)->Unit(benchmark::kMicrosecond);

// The graphics page recommends settings in every frame (the adapter asked again each time); its
// peer is the four-card frame above.
void BM_GraphicsPageFrame(benchmark::State& state) {
    LauncherFrames(state, "PORT_LAUNCHER_OPEN_GRAPHICS");
}
BENCHMARK(BM_GraphicsPageFrame)->Unit(benchmark::kMicrosecond);

// A 64 MiB image with the right title, hashed whole the first time it is judged.
void BM_VerdictFirstAgainstPlainSha1(benchmark::State& state) {
    unsetenv("PORT_ANY_ROM");
    rt_env_reset_for_tests();
    Testing::TempDir dir;
    const std::string path = dir.File("game.z64");
    Bytes image(Testing::BenchAmount<size_t>(0x4000000, 4096), 0);
    image[0] = 0x80;
    image[1] = 0x37;
    std::memcpy(image.data() + 0x20, "VINTARI BREVAST 2", 17);
    WriteBytes(path, image);
    LauncherSettings settings;
    settings.rom = path;
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        launcher_rom_verdict_reset_for_tests();
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(launcher_rom_verdict(settings));
        auto t1 = std::chrono::steady_clock::now();
        const std::vector<char> bytes = PlainRead(path);
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
        benchmark::DoNotOptimize(digest);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["x_peer"] = peer > 0.0 ? ours / peer : 0.0;

    // The cached verdict: the header read and the file's size and time, nothing hashed.
    const auto c0 = std::chrono::steady_clock::now();
    const int rounds = 1000;
    for (int i = 0; i < rounds; i++) {
        benchmark::DoNotOptimize(launcher_rom_verdict(settings));
    }
    state.counters["cached_us"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - c0).count() / rounds;
}
BENCHMARK(BM_VerdictFirstAgainstPlainSha1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetupCheckFourCartridges(benchmark::State& state) {
    Testing::TempDir dir;
    const std::vector<std::string> carts = FourCartridges(dir.Path());
    std::vector<Port::CartridgeSlot> slots;
    for (const std::string& cart : carts) {
        slots.push_back({true, cart, fs::path(cart).replace_extension(".sav").string()});
    }
    const std::string folder = dir.File("app");
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Port::CheckCartridgeSetup(folder, dir.File("app/n.flash"), slots));
        auto t1 = std::chrono::steady_clock::now();
        for (const std::string& cart : carts) {
            benchmark::DoNotOptimize(PlainRead(cart).data());
        }
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["x_peer"] = peer > 0.0 ? ours / peer : 0.0;
}
BENCHMARK(BM_SetupCheckFourCartridges)->Unit(benchmark::kMillisecond);

}  // namespace
