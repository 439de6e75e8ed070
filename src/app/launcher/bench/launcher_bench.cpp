// The launcher's per-frame costs: one desktop frame with four loaded Transfer Pak cards on a
// headless GUI (median and p95 processor time per frame, and the font atlas's texture memory), the
// same with the graphics page open, with the progress page, with the Controls page (two virtual gamepads, nineteen rows of
// chips) and the handheld main page, each against the four-card frame; the cartridge image's
// verdict the first time (the whole image hashed) against a plain SHA-1 of the same file, the
// cached verdict, the set-up check with four 8 MiB cartridges against plain whole-file reads of the
// same files, and a diagnostics export with two 16 KiB logs against a plain copy of the two logs.
#include <benchmark/benchmark.h>

#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "app/EngineState.h"
#include "app/Pads.h"
#include "app/launcher/LauncherCards.h"
#include "app/launcher/LauncherExports.h"
#include "app/launcher/LauncherFonts.h"
#include "app/launcher/LauncherSettings.h"
#include "app/launcher/LauncherWindow.h"
#include "app/launcher/RomVerdict.h"
#include "app/launcher/tests/LauncherStubWindow.h"
#include "app/launcher/tests/LauncherTestFiles.h"
#include "host/runtime/rt_env.h"
#include "testing/BenchSmoke.h"
#include "testing/HeadlessGui.h"
#include "testing/TempDir.h"
#include "testing/VirtualPads.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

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

// The median frame time of the last LauncherFrames run, the peer of the pages' ratios.
double g_cardsMedian = 0.0;

struct FrameSetup {
    const char* openSwitch = nullptr;  // a switch that opens a page
    bool handheld = false;
    bool controls = false;  // the Controls page with two virtual gamepads on a started deck
    bool progress = false;  // the progress page (Debug on, the tools menu's "Save editor")
};

// One launcher frame after another: the four cards, or the page the set-up asks for. The
// launcher's fonts are built, and the texture memory the GUI's atlas holds at the end is reported.
void LauncherFrames(benchmark::State& state, const FrameSetup& setup) {
    const char* openSwitch = setup.openSwitch;
    if (openSwitch != nullptr) {
        setenv(openSwitch, "1", 1);
    }
    if (setup.handheld) {
        setenv("PORT_LAUNCHER_HANDHELD", "1", 1);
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
    std::shared_ptr<LUX::ControlDeck> deck;
    Testing::VirtualPads pads;
    if (setup.controls) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_InitSubSystem(SDL_INIT_GAMEPAD);
        deck = std::make_shared<LUX::ControlDeck>(window, env.cvars);
        deck->Init(nullptr);
        ControllerBridgeSetInstance(deck);
        pads.Attach({.name = "Pad One"});
        pads.Attach({.name = "Pad Two"});
        deck->GetConnectedPhysicalDeviceManager()->RefreshConnectedSDLGamepads();
    }
    if (setup.progress) {
        settings.debug = true;
    }
    if (setup.controls || setup.progress) {
        // The bottom bar's "Controls", or the header's "Save editor".
        const ImVec2 at = setup.controls ? launcher->ToScreen(500.0f, 539.0f) : launcher->ToScreen(725.0f, 23.0f);
        ImGui::GetIO().AddMousePosEvent(at.x, at.y);
        for (bool down : {false, true, false}) {
            if (down) {
                ImGui::GetIO().AddMouseButtonEvent(0, true);
            } else {
                ImGui::GetIO().AddMouseButtonEvent(0, false);
            }
            gui->BeginGuiFrame();
            gui->FinishGuiFrame();
        }
        ImGui::GetIO().AddMousePosEvent(-1.0f, -1.0f);
        if (!launcher->PageOpen()) {
            state.SkipWithError("the page did not open");
        }
    }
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
    const double median = times[times.size() / 2];
    if (openSwitch == nullptr && !setup.handheld && !setup.controls && !setup.progress) {
        g_cardsMedian = median;
    } else if (g_cardsMedian > 0.0) {
        state.counters["x_cards"] = median / g_cardsMedian;
    }
    if (openSwitch != nullptr) {
        unsetenv(openSwitch);
    }
    unsetenv("PORT_LAUNCHER_HANDHELD");
    gui->RemoveGuiWindow(launcher->GetName());
    launcher.reset();
    if (setup.controls) {
        pads_reset_for_tests();
        ControllerBridgeSetInstance(nullptr);
        deck.reset();
        pads.Close();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    gui->ShutdownImGui();
    engine_set_window(nullptr);
    engine_set_context(nullptr);
    CVarBridgeSetInstance(nullptr);
}
void BM_FrameWithFourCards(benchmark::State& state) {
    LauncherFrames(state, {});
}
BENCHMARK(BM_FrameWithFourCards)->Unit(benchmark::kMicrosecond);

// The graphics page recommends settings in every frame (the adapter asked again each time); its
// peer is the four-card frame above.
void BM_GraphicsPageFrame(benchmark::State& state) {
    LauncherFrames(state, {"PORT_LAUNCHER_OPEN_GRAPHICS"});
}
BENCHMARK(BM_GraphicsPageFrame)->Unit(benchmark::kMicrosecond);

// The progress page: both rounds' editors and the whole save's column over a save read once.
void BM_ProgressPageFrame(benchmark::State& state) {
    LauncherFrames(state, {.progress = true});
}
BENCHMARK(BM_ProgressPageFrame)->Unit(benchmark::kMicrosecond);

// The Controls page reads the deck's mappings of nineteen rows and the pads in every frame.
void BM_ControlsPageFrame(benchmark::State& state) {
    LauncherFrames(state, {nullptr, false, true});
}
BENCHMARK(BM_ControlsPageFrame)->Unit(benchmark::kMicrosecond);

void BM_HandheldMainPageFrame(benchmark::State& state) {
    LauncherFrames(state, {nullptr, true, false});
}
BENCHMARK(BM_HandheldMainPageFrame)->Unit(benchmark::kMicrosecond);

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

// One diagnostics report from two 16 KiB logs (read, redacted, written as a new file); the peer
// reads the same two logs and writes them into one new file.
void BM_DiagnosticsExportTwoLogs(benchmark::State& state) {
    Testing::TempDir dir;
    fs::create_directories(dir.Path() / "logs");
    fs::create_directories(dir.Path() / "saves");
    std::string log;
    for (int i = 0; log.size() < 16384; i++) {
        log += "[2026-12-28 03:00:00.123] [src/app/Engine.cpp:88] [info] frame " + std::to_string(i) +
               " took 16.6 ms in /home/user/norvane\n";
    }
    log.resize(16384);
    const fs::path logs[] = {dir.Path() / "logs" / "norvane.log", dir.Path() / "saves" / "last_run.log"};
    for (const fs::path& path : logs) {
        WriteBytes(path, Bytes(log.begin(), log.end()));
    }
    double ours = 0.0;
    double peer = 0.0;
    int n = 0;
    for (auto _ : state) {
        std::string path;
        std::string error;
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            Port::ExportDiagnostics(dir.Path().string(), "bench", "OpenGL", "OpenGL", path, error));
        auto t1 = std::chrono::steady_clock::now();
        std::vector<char> both;
        for (const fs::path& source : logs) {
            const std::vector<char> bytes = PlainRead(source.string());
            both.insert(both.end(), bytes.begin(), bytes.end());
        }
        std::FILE* out = std::fopen(dir.File("plain-" + std::to_string(n++) + ".txt").c_str(), "wbx");
        if (out != nullptr) {
            std::fwrite(both.data(), 1, both.size(), out);
            std::fflush(out);
            fsync(fileno(out));
            std::fclose(out);
        }
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["x_peer"] = peer > 0.0 ? ours / peer : 0.0;
}
BENCHMARK(BM_DiagnosticsExportTwoLogs)->Unit(benchmark::kMicrosecond);

}  // namespace
