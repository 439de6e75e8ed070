// The controller calls: one pad write of the system's deck (four ports, default keyboard and
// gamepad mappings on every port, two virtual gamepads connected), against a plain peer that fills
// the same four records from a key table; and the first controller start-up on an empty
// configuration, with its file writes.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "libultra/os_cont.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"
#include "testing/VirtualPads.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

namespace {

// Gives a benchmark its own configuration directory and stub window, and deletes the directory at
// the end. The name is built from the tag and the process id, so two Homes alive at once need
// different tags: the constructor wipes a directory of the same name.
struct Home {
    std::filesystem::path dir;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::shared_ptr<Testing::StubWindow> window;

    explicit Home(const std::string& tag) {
        dir = std::filesystem::temp_directory_path() / ("norvane-oscont-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("VEV_HOME", dir.c_str(), 1);
        cvars = std::make_shared<Vev::ConsoleVariable>(std::make_shared<Vev::Config>((dir / "norvane.cfg.json").string()));
        cvars->MarkInitialized();
        window = std::make_shared<Testing::StubWindow>();
        window->SetGui(std::make_shared<Testing::StubGui>());
        window->MarkInitialized();
    }
    ~Home() { std::filesystem::remove_all(dir); }
};

// Members are destroyed in reverse order, so the deck goes first, then the pads, and the directory
// last.
struct Fixture {
    Home home{"pads"};
    Testing::VirtualPads pads;
    std::shared_ptr<LUX::ControlDeck> deck;
    // Held keys for ReadPlain. The size must stay above the largest index in its table, 0x150.
    bool keys[0x200] = {};

    Fixture() {
        Testing::VirtualPads::StartSdl();
        const SDL_JoystickID first = pads.Attach();
        const SDL_JoystickID second = pads.Attach();
        deck = std::make_shared<LUX::ControlDeck>(home.window, home.cvars);
        deck->Init(nullptr);
        auto devices = deck->GetConnectedPhysicalDeviceManager();
        devices->RefreshConnectedSDLGamepads();
        // Moves the second pad from port 0 to port 1, so that each of these ports has a pad of its
        // own to read.
        devices->IgnoreInstanceIdForPort(0, second);
        devices->UnignoreInstanceIdForPort(1, second);
        // Port 0 is left out: the check in BM_WriteToPadFourPorts needs it to be mapped once Init
        // has run.
        for (uint8_t port = 1; port < 4; port++) {
            auto controller = deck->GetControllerByPort(port);
            controller->AddDefaultMappings(Vev::PhysicalDeviceType::Keyboard);
            controller->AddDefaultMappings(Vev::PhysicalDeviceType::SDLGamepad);
        }
        // 0x2D is the key ReadPlain pairs with A_BUTTON. It is pressed in the deck and in keys, so
        // both readers work on the same held key.
        deck->ProcessKeyboardEvent(Vev::KeyboardEventType::KeyDown, 0x2D);
        keys[0x2D] = true;
        pads.Axis(first, SDL_GAMEPAD_AXIS_LEFTX, 20000);
        pads.Button(second, SDL_GAMEPAD_BUTTON_SOUTH, true);
    }
};

// Built on the first call and then shared, since the library may run a benchmark function several
// times while it settles on an iteration count.
Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

void ReadPlain(Fixture& f, OSContPad* pads) {
    static const std::pair<uint16_t, int> kKeys[] = {
        {A_BUTTON, 0x2D},    {B_BUTTON, 0x2E},     {L_TRIG, 0x12},      {R_TRIG, 0x13},      {Z_TRIG, 0x2C},
        {START_BUTTON, 0x39}, {U_CBUTTONS, 0x148}, {D_CBUTTONS, 0x150}, {L_CBUTTONS, 0x14B}, {R_CBUTTONS, 0x14D},
        {U_JPAD, 0x14},      {D_JPAD, 0x22},       {L_JPAD, 0x21},      {R_JPAD, 0x23}};
    std::memset(pads, 0, 4 * sizeof(OSContPad));
    for (size_t i = 0; i < 4; i++) {
        for (const auto& [bit, key] : kKeys) {
            if (f.keys[key]) {
                pads[i].button |= bit;
            }
        }
        // Opposite keys cancel out: 0x20 alone gives 85, 0x1E alone gives -85, both give 0.
        pads[i].stick_x = static_cast<int8_t>((f.keys[0x20] ? 85 : 0) - (f.keys[0x1E] ? 85 : 0));
        pads[i].stick_y = static_cast<int8_t>((f.keys[0x11] ? 85 : 0) - (f.keys[0x1F] ? 85 : 0));
    }
}

// Clears the records as ReadPlain does, so the clearing counts on both sides of the comparison.
void WriteDeck(Fixture& f, OSContPad* pads) {
    std::memset(pads, 0, 4 * sizeof(OSContPad));
    f.deck->WriteToPad(pads);
}

void BM_WriteToPadFourPorts(benchmark::State& state) {
    auto& f = Get();
    OSContPad pads[4];
    for (auto _ : state) {
        WriteDeck(f, pads);
        benchmark::DoNotOptimize(pads);
    }
    // Guards against timing a deck that reads nothing. The held key must show as A on port 0, the
    // first pad's axis as a positive stick_x there, and the second pad's south button as A on port
    // 1.
    if ((pads[0].button & A_BUTTON) == 0 || pads[0].stick_x <= 0 || (pads[1].button & A_BUTTON) == 0) {
        state.SkipWithError("the held input did not reach the pads");
    }
    // Both readers are timed again by hand, after the measured loop, so the reported time stays
    // that of the deck alone. With 300 ns against 100 ns per read, x_plain is 3.
    const auto iterations = state.iterations();
    const auto time = [&](auto read) {
        const auto start = std::chrono::steady_clock::now();
        for (benchmark::IterationCount i = 0; i < iterations; i++) {
            read(f, pads);
            benchmark::DoNotOptimize(pads);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double deck = time(WriteDeck);
    const double plain = time(ReadPlain);
    state.counters["x_plain"] = plain > 0 ? deck / plain : 0.0;
}

// One start-up per iteration on a fresh, empty configuration: the defaults of port 1 and the
// configuration file written.
void BM_FirstOsContInit(benchmark::State& state) {
    Testing::VirtualPads::StartSdl();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<Home>("init" + std::to_string(round++));
        auto deck = std::make_shared<LUX::ControlDeck>(home->window, home->cvars);
        ControllerBridgeSetInstance(deck);
        u8 bits = 0;
        state.ResumeTiming();
        osContInit(nullptr, &bits, nullptr);
        state.PauseTiming();
        if (!std::filesystem::exists(home->dir / "norvane.cfg.json")) {
            state.SkipWithError("no configuration written");
        }
        ControllerBridgeSetInstance(nullptr);
        // With a null deck in the bridge, this call stores null in os_cont.cpp and returns before
        // Init. That drops the reference kept there, which would otherwise hold the old deck past
        // the reset below.
        osContInit(nullptr, nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        deck.reset();
        home.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WriteToPadFourPorts);
// The count is fixed because paused set-up does not add to the measured time by which the library
// would choose one.
BENCHMARK(BM_FirstOsContInit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
