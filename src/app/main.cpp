// The program's entry on the main thread, which is also the window thread: the console output,
// arguments, the low-address reservation, the fatal-error handlers, the folder's lock, the save's
// place, the configuration repair, the cartridge image (without one: the launcher after the
// engine set-up), the engine set-up, the language, the shader warm-up, the game's boot, then the
// main loop until the window closes. The process ends with std::_Exit: game threads are never
// joined.
//
// The console output comes first: the Windows program (and the fake game) is linked as a window
// program, so a double click opens no console beside the game; started from a command prompt it
// attaches to the prompt's console, PORT_CONSOLE=1 opens one of its own when there is none, and a
// standard error on a file or a pipe is used as it is (Vev::Platform::AttachConsoleOutput). From
// the low-address reservation on, every line written to standard error also reaches
// logs/norvane.log (Platform::CopyStandardError, Vev::LogCopyLine; not on Windows yet); a program
// folder that cannot be written starts with the log on standard error and one notice
// (engine_folder_problem). Only a start that holds the folder's lock clears the leftovers of saves
// killed inside their write (startup_remove_save_leftovers, startup_mark_save_writes).
//
// Exit codes: 0 for every orderly end (window closed, a stop frame reached, the unchanged-screen
// end of a capture run, SIGINT, SIGTERM); 1 for a refused or unreadable cartridge image, a failed
// engine set-up (no display, a window that cannot open: "Norvane could not open its window: ...",
// with whatever the window backend or the rendering API found, Fast::WindowOpenError among them)
// or a fatal Vulkan or Direct3D 11 error (both store OpenGL for the next start,
// ExitAfterVulkanFailure, ExitAfterDirect3DFailure); 2 for an unknown command-line option, an
// unusable PORT_BOOT_SCENE or a replay whose recorded boot scene differs; 3 for a crash, an
// uncaught exception or a detected freeze. In the main loop SIGTERM and SIGINT end the loop as a
// closed window does (fatal_stop_orderly; a second signal ends at once, and so does the first while
// a message box waits, ModalWait.h), so the orderly end runs: engine_finish calls the window's
// teardown (Vev::Window::SaveSettingsOnClose: placement, imgui.ini, the settings file; the
// context's destructor does not save the window) and writes the log out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fast/Fast3dWindow.h"
#include "game_link.h"
#include "app/Engine.h"
#include "app/FatalHandlers.h"
#include "app/FramePump.h"
#include "app/Interpolation.h"
#include "app/ShaderWarmup.h"
#include "app/StartUp.h"
#include "app/Usage.h"
#include "app/enhancements_gui/Overlays.h"
#include "app/launcher/Launcher.h"
#include "app/launcher/LauncherFiles.h"
#include "app/launcher/LauncherFonts.h"
#include "host/runtime/clock.h"
#include "host/runtime/game_hooks.h"
#include "host/runtime/host_clock.h"
#include "host/runtime/sp_task.h"
#include "host/save/AtomicSave.h"
#include "vev/platform/Platform.h"
#include "vev/window/gui/Gui.h"

namespace {

constexpr int64_t kPassBudgetNs = 4000000;

// The orderly end: the window closed (by the player, the system, SIGTERM or SIGINT). A save write
// under way on a game thread ends all its steps first.
[[noreturn]] void end_now() {
    engine_finish();
    std::fflush(nullptr);
    EndAfterSaveWrites(0);
    std::_Exit(0);  // not reached: the main thread holds no save write here
}

int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the loop may wait for a task (a task, a swap of the video interface or the stop wake
// it at once): until the pump or the next in-between picture is due, at most 8 ms. A time already
// past (a retrace the clock has not counted yet, a late picture) is looked at again in 1 ms.
int64_t idle_wait_ns() {
    const int64_t now = engine_now_ns();
    int64_t wake = std::min(now + 8000000, engine_pump_wake_ns(now));
    if (const int64_t picture = interp_next_picture_ns(); picture != 0) {
        wake = std::min(wake, picture);
    }
    return wake > now ? wake - now : 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    // The Windows program is a window program: started from a command prompt it writes to the
    // prompt's console, and PORT_CONSOLE=1 opens one of its own when there is none to attach to.
    Vev::Platform::AttachConsoleOutput();
    const Port::CommandLine line = Port::ReadCommandLine(argc, argv);
    if (line.action == Port::CommandLine::Action::Help) {
        std::puts(Port::kUsageText);
        return 0;
    }
    if (line.action == Port::CommandLine::Action::UnknownOption) {
        std::fprintf(stderr, "unknown option '%s'\n%s\n", line.option.c_str(), Port::kUsageText);
        return 2;
    }
    if (line.launcher) {
        Vev::Platform::SetEnvironment("PORT_FORCE_LAUNCHER", "1");
        if (line.safeMode) {
            Vev::Platform::SetEnvironment("PORT_SAFE_MODE", "1");
        }
    }
    engine_trace_startup("entry");
    Vev::Platform::ReserveLowAddressSpace();
    fatal_handlers_install();
    // Every line of standard error from here on also reaches the log once it is open.
    Vev::Platform::CopyStandardError();
    engine_trace_startup("reservation");
    // One copy of the program per folder: a second would write the same save and settings.
    const FolderClaim claim = startup_claim_folder();
    if (claim == FolderClaim::Refused) {
        return 1;
    }

    // Both ways of starting keep the save in the application folder; a save of the working folder,
    // where starts with an image kept it before, is taken along once.
    const bool save_defaulted = !Vev::Platform::EnvironmentHas("PORT_FLASH_FILE");
    set_default_flash_file();
    if (save_defaulted) {
        startup_adopt_working_folder_save(default_flash_save_path());
    }
    // What a save killed inside its write left: this copy's to clear only while it holds the lock,
    // beside the saves of its folder now and beside any other at its first write.
    startup_mark_save_writes(claim == FolderClaim::Held);
    if (claim == FolderClaim::Held) {
        startup_remove_save_leftovers();
    }

    // Both ways of starting: settings that cannot be read are set aside and the backup the last
    // good start left is taken, before anything reads them.
    // The log keeps the JSON parser's own words; the player reads the sentence without them.
    std::string notice;
    if (const std::string note = Port::RepairConfigAtStartup(engine_config_path("norvane.cfg.json"), &notice);
        !note.empty()) {
        std::fprintf(stderr, "[config] %s\n", note.c_str());
        RecordFileNotice(notice);
    }
    std::string path = line.path;
    if (!path.empty()) {
        if (!rom_load_for_start(path)) {
            return 1;
        }
        engine_trace_startup("cartridge");
    }

    if (!Init()) {
        engine_end_failed_start();
    }
    fatal_handlers_install();
    engine_trace_startup("engine");

    if (path.empty()) {
        bool restart = false;
        path = launcher_run(engine_get_window(), restart);
        if (path.empty()) {
            if (restart) {
                restart_with_launcher();
            }
            end_now();
        }
        if (!rom_load_for_start(path)) {
            return 1;
        }
        engine_trace_startup("cartridge");
    }

    startup_language(path);
    // The game's overlays draw with the launcher's fonts, also when the launcher was not shown.
    ensure_launcher_fonts();
    // The additions' overlays over the game picture, once their fonts exist.
    if (auto window = engine_get_window()) {
        enh_create_overlays(window->GetGui().get());
    }
    if (!shader_warmup_run()) {
        end_now();
    }
    engine_trace_startup("warm-up");

    game_install_hooks();
    launcher_hand_cartridges_to_game();
    engine_install_runtime_hooks();
    engine_boot_game(&game_link);
    engine_trace_startup("boot");

    bool first = true;
    fatal_stop_orderly(true);
    while (engine_pump_frame()) {
        const int64_t start = steady_ns();
        do {
            sp_task_drain();
            interp_tick();
        } while (sp_task_wait_ns(idle_wait_ns()) && steady_ns() - start < kPassBudgetNs);
        if (first && engine_presented_frames() > 0) {
            first = false;
            engine_trace_startup("first frame");
        }
    }
    rt_request_stop();
    rt_write_end();
    end_now();
}
