// The exported controller calls: start-up, reads, the Rumble Pak motor; and the ignored entry
// points whose working versions the runtime provides under its own names.
#include "libultra/os_cont.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <SDL3/SDL.h>
#include <spdlog/spdlog.h>

#include "vev/bridge/controllerbridge.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/ControllerRumble.h"
#include "vev/core/Context.h"

// Skips the message when spdlog has no default logger. The function name is passed in, so a helper
// can log under the exported call it serves.
#define OS_CONT_LOG(function, level, ...)                                                          \
    do {                                                                                           \
        if (auto* osContLogger = spdlog::default_logger_raw()) {                                   \
            osContLogger->log(spdlog::source_loc{__FILE__, __LINE__, function}, level, __VA_ARGS__); \
        }                                                                                          \
    } while (false)

namespace {

constexpr int kPadCount = 4;

// Set by osContInit on the main thread, read by the motor call on the game's thread.
std::mutex g_deckMutex;
std::shared_ptr<Vev::ControlDeck> g_deck;

// Returns a counted copy made under the lock, so the caller can use the deck after unlocking even
// if osContInit replaces it meanwhile.
std::shared_ptr<Vev::ControlDeck> Deck() {
    std::lock_guard lock(g_deckMutex);
    return g_deck;
}

void LoadGamepadDatabase() {
    const std::string path = Vev::Context::FindFileInAppDirs("gamecontrollerdb.txt");
    const int added = SDL_AddGamepadMappingsFromFile(path.c_str());
    // A missing or unreadable file is only logged, and start-up goes on with the mappings SDL
    // already has.
    if (added < 0) {
        OS_CONT_LOG("osContInit", spdlog::level::err, "Failed add SDL game controller mappings from \"{}\" ({})", path,
                    SDL_GetError());
    } else {
        OS_CONT_LOG("osContInit", spdlog::level::info, "Added SDL game controllers from \"{}\" ({})", path, added);
    }
}

}  // namespace

extern "C" {

// Returns 0 only when both the gamepads and the deck are there. If SDL's gamepads fail, the deck
// is still stored and initialised before -1 is returned.
s32 osContInit(OSMesgQueue*, u8* bitpattern, OSContStatus* status) {
    if (bitpattern != nullptr) {
        *bitpattern = 0;
    }
    if (status != nullptr) {
        // Only the first record is touched, and its other bits are kept.
        status[0].status |= 0x01;
    }
    LoadGamepadDatabase();
    // The hint must come before SDL_InitSubSystem, because SDL reads it while starting its
    // joystick support.
    SDL_SetHint("SDL_JOYSTICK_THREAD", "1");
    bool gamepadsStarted = SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    if (!gamepadsStarted) {
        OS_CONT_LOG("osContInit", spdlog::level::err, "Failed to initialize SDL game controllers ({})", SDL_GetError());
    }
    auto deck = ControllerGetControlDeck();
    {
        std::lock_guard lock(g_deckMutex);
        // Stored even when null, so a call without a deck also drops the one kept from an earlier
        // call.
        g_deck = deck;
    }
    if (!deck) {
        OS_CONT_LOG("osContInit", spdlog::level::err, "osContInit: ControlDeck not found in context");
        return -1;
    }
    deck->Init(bitpattern);
    return gamepadsStarted ? 0 : -1;
}

// Has nothing to start, as osContGetReadData fetches the state itself.
s32 osContStartReadData(OSMesgQueue*) {
    return 0;
}

void osContGetReadData(OSContPad* pads) {
    if (pads == nullptr) {
        return;
    }
    // The caller must provide room for four records. They are cleared first, so without a deck the
    // game reads no buttons and centred sticks.
    std::memset(pads, 0, sizeof(OSContPad) * kPadCount);
    if (auto deck = Deck()) {
        deck->WriteToPad(pads);
    } else {
        OS_CONT_LOG("osContGetReadData", spdlog::level::warn, "osContGetReadData: ControlDeck not initialized");
    }
}

s32 __osMotorAccess(OSPfs* pfs, s32 start) {
    auto deck = Deck();
    if (!deck) {
        OS_CONT_LOG("__osMotorAccess", spdlog::level::err,
                    "__osMotorAccess: ControlDeck not initialized (call osContInit first)");
        return -1;
    }
    if (pfs == nullptr) {
        return -1;
    }
    // Only the low byte of the channel counts: 0x102 means port 2, while -1 becomes 255 and is
    // refused below, like any port from 4 up.
    const auto port = static_cast<uint8_t>(pfs->channel & 0xFF);
    auto controller = port < kPadCount ? deck->GetControllerByPort(port) : nullptr;
    if (!controller) {
        return -1;
    }
    if (start != 0) {
        controller->GetRumble()->StartRumble();
    } else {
        controller->GetRumble()->StopRumble();
    }
    return 0;
}

// Stores the channel that __osMotorAccess later takes as its port; it does not check that a
// controller is there.
s32 osMotorInit(OSMesgQueue*, OSPfs* pfs, int channel) {
    if (pfs != nullptr) {
        pfs->channel = channel;
    }
    return 0;
}

OSPiHandle* osCartRomInit(void) {
    return nullptr;
}

// Reports success without arming a timer or posting a message, so a caller must not wait on the
// queue.
s32 osSetTimer(OSTimer*, OSTime, OSTime, OSMesgQueue*, OSMesg) {
    return 0;
}

s32 osEPiStartDma(OSPiHandle*, OSIoMesg*, s32) {
    return 0;
}

// Reports 0 whatever was passed to osAiSetNextBuffer, which drops its buffer.
u32 osAiGetLength(void) {
    return 0;
}

s32 osAiSetNextBuffer(void*, u32) {
    return 0;
}

}  // extern "C"
