// Reading the four console pads through the deck's mappings: fifteen buttons and two sticks per
// port with the default keyboard and gamepad mappings, one virtual gamepad on port 0 (SDL's
// gamepad subsystem, dummy video driver). The plain peer reads the same keys from a key-state
// array into the pad's bits directly; BM_FourPads reports how many times slower the mappings are
// as the counter x_plain.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "libultra/os_cont.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "testing/StubGui.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"

namespace {

using namespace Vev;

// Each port gets one ControllerButton per entry, so a full read walks 15 * 4 = 60 buttons besides
// the eight sticks.
constexpr uint16_t kButtons[] = {A_BUTTON, B_BUTTON,   Z_TRIG,     START_BUTTON, U_JPAD,     D_JPAD,     L_JPAD, R_JPAD,
                                 LZ_TRIG,  L_TRIG,     R_TRIG,     U_CBUTTONS,   D_CBUTTONS, L_CBUTTONS, R_CBUTTONS};

// The smallest deck the mappings can work against. It adds no ports and is never run through Init,
// so its constructor makes the wheel handler itself; without one, GetWheelHandler throws.
// WriteToPad stays empty because the benchmark calls UpdatePad on the buttons and sticks directly.
class BenchDeck : public ControlDeck {
  public:
    BenchDeck(std::shared_ptr<Window> window, std::shared_ptr<ConsoleVariable> cvars)
        : ControlDeck({}, std::make_shared<LUX::ControllerDefaultMappings>(), {}, std::move(window), std::move(cvars)) {
        // The window parameter has been moved into the base by now, so the member is the one to
        // use.
        mWheelHandler = std::make_shared<WheelHandler>(mWindow);
    }
    void WriteToPad(OSContPad*) override {}
};

struct Port {
    std::vector<std::unique_ptr<ControllerButton>> buttons;
    std::unique_ptr<ControllerStick> left;
    std::unique_ptr<ControllerStick> right;
};

// Members are destroyed in reverse order: the ports go before the deck, window and variables they
// were built with, and the temporary directory goes last, after the fixture's hold on the
// configuration stored in it.
struct Fixture {
    Testing::TempDir dir{"norvane-controller-bench"};
    std::shared_ptr<ConsoleVariable> cvars;
    std::shared_ptr<Testing::StubWindow> window;
    std::shared_ptr<BenchDeck> deck;
    std::vector<Port> ports;
    SDL_Joystick* joystick = nullptr;
    bool keys[0x200] = {};

    Fixture() {
        ::setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        // SDL reads its environment settings when it starts up, so the driver variable is set
        // before this call. The gamepad subsystem also brings up the joystick one, which the
        // virtual device needs.
        SDL_InitSubSystem(SDL_INIT_GAMEPAD);
        SDL_VirtualJoystickDesc desc;
        // Clears the description and stamps its size, so it has to come before the fields are
        // filled in.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = 6;
        desc.nbuttons = 26;
        joystick = SDL_OpenJoystick(SDL_AttachVirtualJoystick(&desc));

        cvars = std::make_shared<ConsoleVariable>(std::make_shared<Config>(dir.File("norvane.cfg.json")));
        window = std::make_shared<Testing::StubWindow>();
        window->SetGui(std::make_shared<Testing::StubGui>());
        // The deck's GetWindow throws for a window that is not initialized, so this precedes the
        // mappings made below.
        window->MarkInitialized();
        deck = std::make_shared<BenchDeck>(window, cvars);
        deck->MarkInitialized();
        auto devices = deck->GetConnectedPhysicalDeviceManager();
        // The virtual pad is already attached and open here, so the refresh can find it.
        devices->RefreshConnectedSDLGamepads();
        for (uint8_t port = 0; port < 4; port++) {
            Port p;
            for (uint16_t bitmask : kButtons) {
                p.buttons.push_back(std::make_unique<ControllerButton>(port, bitmask, cvars, deck, window));
                p.buttons.back()->AddDefaultMappings(PhysicalDeviceType::Keyboard);
                p.buttons.back()->AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
            }
            p.left = std::make_unique<ControllerStick>(port, LEFT_STICK, cvars, deck, window);
            p.right = std::make_unique<ControllerStick>(port, RIGHT_STICK, cvars, deck, window);
            for (auto* stick : {p.left.get(), p.right.get()}) {
                stick->AddDefaultMappings(PhysicalDeviceType::Keyboard);
                stick->AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
            }
            ports.push_back(std::move(p));
        }
        // Some input held: a key on port 0 and the pad's stick.
        ports[0].buttons[0]->ProcessKeyboardEvent(KeyboardEventType::KeyDown, 0x2D);
        // The plain peer reads this array, not the events, so the same key is marked here and both
        // readers see A_BUTTON held.
        keys[0x2D] = true;
        SDL_SetJoystickVirtualAxis(joystick, 0, 20000);
        // A virtual axis value takes effect only at the next joystick update; without this call
        // the 20000 would not be visible to the stick mappings.
        SDL_UpdateJoysticks();
    }
};

// Built on the first call and then shared by both benchmarks. They call it ahead of their timed
// loops, so the setup cost stays out of the results.
Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

// Expects room for four pads. Clearing them is part of the measured work in both readers, which
// keeps the comparison even.
void ReadDeck(Fixture& f, OSContPad* pads) {
    std::memset(pads, 0, 4 * sizeof(OSContPad));
    for (size_t i = 0; i < 4; i++) {
        for (auto& button : f.ports[i].buttons) {
            button->UpdatePad(pads[i].button);
        }
        f.ports[i].left->UpdatePad(pads[i].stick_x, pads[i].stick_y);
        f.ports[i].right->UpdatePad(pads[i].right_stick_x, pads[i].right_stick_y);
    }
}

// The plain peer: a fixed key per button, full deflection per stick key.
void ReadPlain(Fixture& f, OSContPad* pads) {
    // Every key has to stay below 0x200, the size of Fixture::keys; the largest here is 0x150.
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
        // Opposite keys cancel: both held give 85 - 85 = 0, one alone gives 85 or -85, which fits
        // in int8_t.
        pads[i].stick_x = static_cast<int8_t>((f.keys[0x20] ? 85 : 0) - (f.keys[0x1E] ? 85 : 0));
        pads[i].stick_y = static_cast<int8_t>((f.keys[0x11] ? 85 : 0) - (f.keys[0x1F] ? 85 : 0));
    }
}

void BM_FourPads(benchmark::State& state) {
    auto& f = Get();
    OSContPad pads[4];
    for (auto _ : state) {
        ReadDeck(f, pads);
        benchmark::DoNotOptimize(pads);
    }
    // Checks the pads left by the last iteration. The button test is exact, so an extra bit on
    // port 0 fails the run just as a missing A_BUTTON does.
    if (pads[0].button != A_BUTTON || pads[0].stick_x <= 0) {
        state.SkipWithError("the held input did not reach the pad");
    }
    const auto iterations = state.iterations();
    // Times either reader by hand, outside the benchmark's own loop and with the same iteration
    // count, so that the two durations can be divided. If the deck takes 2.0 s and the plain peer
    // 0.1 s, x_plain is 20.
    const auto time = [&](auto read) {
        const auto start = std::chrono::steady_clock::now();
        for (benchmark::IterationCount i = 0; i < iterations; i++) {
            read(f, pads);
            benchmark::DoNotOptimize(pads);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double deck = time(ReadDeck);
    const double plain = time(ReadPlain);
    state.counters["x_plain"] = plain > 0 ? deck / plain : 0.0;
    // One item is one pad: 1000 iterations count as 4000 items.
    state.SetItemsProcessed(iterations * 4);
}

void BM_PlainFourPads(benchmark::State& state) {
    auto& f = Get();
    OSContPad pads[4];
    for (auto _ : state) {
        ReadPlain(f, pads);
        benchmark::DoNotOptimize(pads);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

BENCHMARK(BM_FourPads);
BENCHMARK(BM_PlainFourPads);

}  // namespace
