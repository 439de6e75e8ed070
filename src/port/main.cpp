// The program's entry on the main thread, which is also the window thread: arguments, the
// low-address reservation, the fatal-error handlers, the cartridge image, the engine set-up, the
// language, the shader warm-up, the game's boot, then the main loop until the window closes. The
// process ends with std::_Exit: game threads are never joined.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game_link.h"
#include "port/Engine.h"
#include "port/FatalHandlers.h"
#include "port/FramePump.h"
#include "port/Interpolation.h"
#include "port/ShaderWarmup.h"
#include "port/StartUp.h"
#include "port/Usage.h"
#include "port/platform/PortPlatform.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/clock.h"
#include "port/runtime/sp_task.h"
#include "vev/platform/Platform.h"

namespace {

// Bounds the inner loop of main at 4 ms, so that a steady run of tasks cannot keep the window from
// being pumped.
constexpr int64_t kPassBudgetNs = 4000000;

// std::_Exit runs no destructors and no atexit handlers, which could pull state from under the
// game threads still running. It need not flush stdio either, so the buffers are flushed first.
[[noreturn]] void end_now() {
    std::fflush(nullptr);
    std::_Exit(0);
}

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0) {
            std::puts(Port::kUsageText);
            return 0;
        }
        // Both options leave path empty; --safe-mode sets the launcher's variable as well as its
        // own.
        if (std::strcmp(argv[1], "--launcher") == 0 || std::strcmp(argv[1], "--safe-mode") == 0) {
            Vev::Platform::SetEnvironment("PORT_FORCE_LAUNCHER", "1");
            if (std::strcmp(argv[1], "--safe-mode") == 0) {
                Vev::Platform::SetEnvironment("PORT_SAFE_MODE", "1");
            }
        } else {
            path = argv[1];
        }
    }
    engine_trace_startup("entry");
    reserve_low_address_space();
    fatal_handlers_install();
    engine_trace_startup("reservation");

    if (path.empty()) {
        std::fprintf(stderr, "%s\nNo cartridge image given: the launcher is not part of this build yet.\n",
                     Port::kUsageText);
        return 1;
    }
    if (!cart_rom_load(path.c_str())) {
        std::fprintf(stderr, "Could not read ROM '%s'\nUsage: norvane [path to Vintari Brevast 2 (USA) .z64]\n",
                     path.c_str());
        return 1;
    }
    if (!rom_check_loaded(path)) {
        return 1;
    }
    engine_trace_startup("cartridge");

    if (!Init()) {
        return 1;
    }
    fatal_handlers_install();
    engine_trace_startup("engine");

    startup_language();
    // A false result ends the run with status 0, unlike the failures above, which return 1.
    if (!shader_warmup_run()) {
        end_now();
    }
    engine_trace_startup("warm-up");

    // The hooks go in before the boot, whose last act starts the game's threads.
    engine_install_runtime_hooks();
    engine_boot_game(&game_link);
    engine_trace_startup("boot");

    bool first = true;
    while (engine_pump_frame()) {
        const int64_t start = steady_ns();
        // Runs at least once per pumped frame. The time is checked only after a wait that returned
        // true, so the budget is no hard limit: a pass that stands at 3.9 ms goes round again, one
        // at 4.1 ms returns to the pump.
        do {
            sp_task_drain();
            interp_tick();
        } while (sp_task_wait(1) && steady_ns() - start < kPassBudgetNs);
        // The first pumps may have presented nothing yet, so the trace waits for a count above
        // zero.
        if (first && engine_presented_frames() > 0) {
            first = false;
            engine_trace_startup("first frame");
        }
    }
    rt_request_stop();
    rt_write_end();
    end_now();
}
