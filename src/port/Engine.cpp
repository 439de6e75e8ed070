// The engine set-up. Sections: Init (the fixed order of the components), the runtime hooks.
#include "port/Engine.h"

#include <SDL3/SDL.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "fast/DryWalks.h"
#include "fast/Fast3dWindow.h"
#include "fast/Direct3DErrors.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/SdlVideo.h"
#include "fast/VulkanErrors.h"
#include "port/DefaultMappings.h"
#include "port/EngineInternal.h"
#include "port/EngineMigrations.h"
#include "port/EngineSettings.h"
#include "port/FatalHandlers.h"
#include "port/FramePump.h"
#include "port/Interpolation.h"
#include "port/MessageBox.h"
#include "port/ModalWait.h"
#include "fast/Interpreter.h"
#include "libultra/os_cont.h"
#include "port/Screenshots.h"
#include "port/SoundSettings.h"
#include "port/address/console_address.h"
#include "port/enhancements/EnhInput.h"
#include "port/enhancements/TrainerMemory.h"
#include "port/runtime/ai.h"
#include "port/runtime/clock.h"
#include "port/runtime/cont.h"
#include "port/runtime/input_replay.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/runtime/sp_task.h"
#include "port/runtime/vi.h"
#include "port/save/PortFile.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/bridge/controllerbridge.h"
#include "vev/bridge/crashhandlerbridge.h"
#include "vev/bridge/eventsystembridge.h"
#include "vev/bridge/gfxbridge.h"
#include "vev/bridge/resourcebridge.h"
#include "vev/bridge/windowbridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldeck/LuxControlDeck.h"
#include "vev/core/Context.h"
#include "vev/core/Events.h"
#include "vev/core/ThreadPool.h"
#include "vev/debug/Console.h"
#include "vev/debug/CrashHandler.h"
#include "vev/log/Logger.h"
#include "vev/platform/Platform.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace {

void write_gamepad_database() {
    const std::string found = Vev::Context::FindFileInAppDirs("gamecontrollerdb.txt");
    std::error_code error;
    if (!found.empty() && std::filesystem::exists(found, error)) {
        return;
    }
    std::FILE* file = port_fopen(Vev::Context::GetPathInAppDirectory("gamecontrollerdb.txt").c_str(), "w");
    if (file == nullptr) {
        return;
    }
    std::fputs("# SDL game controller mappings, one per line (https://github.com/mdqinc/SDL_GameControllerDB).\n"
               "# SDL knows the common controllers already: add a line here only for a controller it does not.\n",
               file);
    std::fclose(file);
}

std::string lower_first(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

// The interpreter's addresses are 32-bit console values.
void* resolve_console_address(uint32_t address) {
    return rt_resolve_console_address(address);
}

std::shared_ptr<Vev::Window> window_for_fatal_handlers() {
    return engine_get_window();
}

// The SDL windows, for the window switches.
template <typename Apply>
void for_each_sdl_window(Apply apply) {
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    for (int i = 0; windows != nullptr && i < count; i++) {
        apply(windows[i]);
    }
    SDL_free(windows);
}

}  // namespace

std::string engine_folder_problem(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path base(std::u8string(folder.begin(), folder.end()));
    std::filesystem::create_directories(base / "logs", error);
    if (error) {
        return lower_first(error.message());
    }
    // The folder itself takes the settings and saves, logs/ the log.
    for (const char* name : {".norvane-write-test", "logs/.norvane-write-test"}) {
        const std::u8string wide = (base / name).u8string();
        const std::string probe(wide.begin(), wide.end());
        errno = 0;
        std::FILE* file = port_fopen(probe.c_str(), "wb");
        if (file == nullptr) {
            return lower_first(std::generic_category().message(errno != 0 ? errno : EACCES));
        }
        std::fclose(file);
        std::filesystem::remove(base / name, error);
    }
    return {};
}

std::string engine_folder_notice(const std::string& folder, const std::string& reason) {
    // Short lines: a message box does not wrap them everywhere.
    return "Norvane cannot write to its folder\n" + folder + "\n(" + reason +
           ").\n\nSettings, saves and the log cannot be kept there;\nthis run's log goes to standard error.\n"
           "Start Norvane from a folder you can write to,\nor set VEV_HOME to one.";
}

std::string engine_no_window_text(const std::string& reason) {
    return "Norvane could not open its window: " + reason + ".";
}

std::string engine_no_display_text(const std::string& reason) {
    return "Norvane found no display to open its window on (" + reason +
           "): start it from a desktop session.";
}

bool Init() {
    return engine_init_with_archive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                    Vev::GetBuiltinArchiveSize());
}

bool engine_init_with_archive(const std::string& archiveName, const void* archive, size_t archiveSize) {
    gfx_address_hook = resolve_console_address;
    fatal_set_frame_source(clock_retrace_count);
    fatal_set_recording_end(rt_write_end);
    fatal_set_window_source(window_for_fatal_handlers);

    auto context = Vev::Context::CreateInstance("Norvane", "norvane");
    engine_set_context(context);
    context->Init(nlohmann::json::object());
    engine_trace_startup("context");

    // A program folder that cannot be written (read-only, another user's, a file) does not stop
    // the start: the log goes to standard error and the player is told once that nothing is kept.
    const std::string folder = Vev::Context::GetAppDirectory();
    const std::string unwritable = engine_folder_problem(folder);
    auto logger = std::make_shared<Vev::Logger>(
        "Norvane", unwritable.empty() ? Vev::Context::GetPathInAppDirectory("logs/norvane.log") : std::string());
    context->GetChildren().Add(logger);
    logger->Init(nlohmann::json::object());
    if (unwritable.empty()) {
        // From now on the lines of standard error reach the log too (with those written so far).
        Vev::Platform::SetStandardErrorCopy(Vev::LogCopyLine);
    } else {
        port_message_box("Norvane: folder not writable", engine_folder_notice(folder, unwritable));
    }
    engine_trace_startup("logger");

    write_gamepad_database();

    const EngineSettingsFiles settings =
        engine_open_settings(Vev::Context::GetPathInAppDirectory("norvane.cfg.json"), rt_env_raw("PORT_BATTLE_RES"));
    const std::shared_ptr<Vev::Config>& config = settings.config;
    const std::shared_ptr<Vev::ConsoleVariable>& cvars = settings.cvars;
    context->GetChildren().Add(config);
    context->GetChildren().Add(cvars);
    CVarBridgeSetInstance(cvars);
    if (rt_env_present("PORT_SAFE_MODE")) {
        engine_apply_safe_mode(*config, *cvars);
    }
    engine_migrate_vsync(*cvars, rt_speed_factor());
    engine_migrate_resolution(*cvars);
    Setting::WriteSetting(*cvars, Setting::kWindowedFullscreen, true);
    Setting::WriteSetting(*cvars, Setting::kMultiViewports, false);
    engine_trace_startup("settings");

    // The software graphics drivers' threads take and free megabytes at every frame; kept, those
    // pages are not faulted in again each time.
    Vev::Platform::KeepFreedHeapMemory();
    // The Vulkan rendering API is offered to the window (used when it is the saved backend).
    Fast::RegisterVulkanApiWithWindow();
    // The control deck is found among the context's components on first use.
    auto window = std::make_shared<Fast::Fast3dWindow>(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, config, cvars,
                                                       nullptr);
    engine_set_window(window);

    // Four processors fewer than the platform layer counts (every processor group's under Windows).
    auto pool = std::make_shared<Vev::ThreadPool>(Vev::ThreadPool::DefaultThreadCount());
    context->GetChildren().Add(pool);

    auto resources = std::make_shared<Vev::ResourceManager>(pool);
    context->GetChildren().Add(resources);
    ResourceBridgeSetInstance(resources);

    engine_migrate_controls(*cvars);
    engine_apply_aspect();
    engine_apply_sound_settings();

    // The control deck: four console controllers with the fifteen buttons; osContInit starts it.
    auto deck = std::make_shared<LUX::ControlDeck>(std::vector<uint16_t>{}, engine_build_default_mappings(),
                                                   engine_button_names(), window, cvars);
    context->GetChildren().Add(deck);
    ControllerBridgeSetInstance(deck);

    std::string error;
    try {
        resources->SetBuiltInArchive(archiveName, archive, archiveSize);
        resources->Init(nlohmann::json{{"archivePaths", nlohmann::json::array()},
                                       {"validHashes", nlohmann::json::array()}});
        auto archives = resources->GetArchiveManager();
        if (!archives || !archives->HasFile("port/shader_warmup.txt")) {
            error = "the resource archive has no shader list";
        }
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) {
            error = "unknown error";
        }
    }
    if (!error.empty()) {
        const std::string message = "The game's resources could not be loaded (" + error + ").";
        if (auto* log = spdlog::default_logger_raw()) {
            log->log(spdlog::source_loc{"src/port/Engine", __LINE__, "Init"}, spdlog::level::critical, "{}", message);
            log->flush();
        }
        port_message_box("Norvane", message);
        return false;
    }
    engine_trace_startup("resources");

    auto console = std::make_shared<Vev::Console>();
    context->GetChildren().Add(console);
    console->Init(nlohmann::json::object());

    auto crashHandler = std::make_shared<Vev::CrashHandler>();
    crashHandler->SetErrorBox([](const char* title, const char* text) {
        // A wait like any box's: its forked helper goes when the process goes.
        modal_wait_begin();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
        modal_wait_end();
    });
    context->GetChildren().Add(crashHandler);
    CrashHandlerBridgeSetInstance(crashHandler);

    // Without a display (a console, an SSH session) no window can open: the player is told so in
    // one sentence and the start ends, before the renderer would fail on it. A display that is
    // only busy for a moment is waited for.
    if (!Fast::StartSdlVideo()) {
        port_message_box("Norvane: no display", engine_no_display_text(SDL_GetError()));
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    context->GetChildren().Add(window);
    WindowBridgeSetInstance(window);
    GfxBridgeSetInstance(window);
    // A window that cannot open (a video driver without OpenGL windows, video that stops after the
    // display check) ends the start in one sentence. A renderer's own fatal error goes to its
    // handler here, which stores OpenGL for the next start (a rethrow does not reach the terminate
    // handler on every platform: under Windows it ended in a plain abort).
    try {
        window->Init(nlohmann::json::object());
    } catch (const Fast::VulkanFatalError& e) {
        ExitAfterVulkanFailure(e.what());
    } catch (const Fast::Direct3DFatalError& e) {
        ExitAfterDirect3DFailure(e.what());
    } catch (const std::exception& e) {
        if (auto* log = spdlog::default_logger_raw()) {
            log->log(spdlog::source_loc{"src/port/Engine", __LINE__, "Init"}, spdlog::level::critical,
                     "The window could not open: {}", e.what());
            log->flush();
        }
        port_message_box("Norvane: no window", engine_no_window_text(e.what()));
        return false;
    }
    // The pointer stays shown however long it stands still over the window: the mouse-state
    // manager's idle timer would hide it after a few seconds.
    window->SetForceCursorVisibility(true);
    engine_trace_startup("window");
    engine_apply_aspect();

    if (rt_env_present("PORT_WINDOW_ON_TOP")) {
        for_each_sdl_window([](SDL_Window* w) {
            SDL_SetWindowFocusable(w, false);
            SDL_SetWindowAlwaysOnTop(w, true);
        });
    }
    if (rt_env_present("PORT_HIDDEN_WINDOW") || rt_env_present("PORT_HEADLESS")) {
        for_each_sdl_window([](SDL_Window* w) { SDL_HideWindow(w); });
    }

    auto events = std::make_shared<Vev::Events>();
    context->GetChildren().Add(events);
    EventSystemBridgeSetInstance(events);
    return true;
}

namespace {

bool must_draw(void* displayList) {
    return engine_must_draw(displayList);
}

void draw_frame(void* displayList) {
    engine_draw_frame(displayList);
}

// The freeze watch's view of the pictures: while the graphics debugger holds one (the game waits
// on purpose), the hold counts as a new picture at every retrace, so the watch stays quiet during
// it and counts afresh from its end.
bool picture_last_new_or_held(uint64_t* retrace, size_t* repeats) {
    static std::atomic<uint64_t> heldAt{0};
    if (Fast::GfxDebuggerHoldsPicture()) {
        heldAt.store(clock_retrace_count(), std::memory_order_relaxed);
    }
    const bool known = picture_last_new(retrace, repeats);
    const uint64_t held = heldAt.load(std::memory_order_relaxed);
    if (held != 0 && (!known || held > *retrace)) {
        *retrace = held;
        *repeats = 0;
        return true;
    }
    return known;
}

uint64_t framebuffer_stamp(const void* framebuffer) {
    return Fast::gfx_cimg_sequence(reinterpret_cast<uintptr_t>(framebuffer));
}

int frame_skip_setting() {
    return Setting::Get(Setting::kFrameSkip) ? 1 : 0;
}

}  // namespace

void engine_end_failed_start() {
    if (auto* log = spdlog::default_logger_raw()) {
        log->flush();
    }
    Vev::LogDrainQueue(std::chrono::milliseconds(1000));
    std::fflush(nullptr);
    std::_Exit(1);
}

void engine_finish() {
    static bool finished = false;
    if (finished) {
        return;
    }
    finished = true;
    if (auto window = engine_get_window()) {
        window->SaveSettingsOnClose();
    }
    // The trainer memory is written on a thread of its own; the last image handed over is on
    // disk before the process ends.
    enh_memory_flush();
    if (auto* log = spdlog::default_logger_raw()) {
        log->flush();
    }
    Vev::LogDrainQueue(std::chrono::milliseconds(1000));
}

void engine_install_runtime_hooks() {
    engine_install_dl_services();
    ClockRetraceHooks retrace = clock_retrace_hooks();
    retrace.last_new_picture = picture_last_new_or_held;
    retrace.box_open = modal_wait_active;
    clock_set_retrace_hooks(retrace);
    replay_install_clock_hooks();
    pad_set_hold_tick(enh_pad_hold_tick);
    engine_install_tool_hooks();

    ContExports cont;
    cont.init = osContInit;
    cont.start_read = osContStartReadData;
    cont_set_exports(cont);

    AiHooks ai;
    ai.queue_target = sound_queue_target;
    ai.output_gain = sound_output_gain;
    ai_set_hooks(ai);

    SpDrainHooks drain;
    drain.vi_present = vi_present;
    drain.interp_present_task = interp_present_task;
    drain.interp_reset = interp_reset;
    drain.interp_task_skipped = interp_task_skipped;
    drain.engine_must_draw = must_draw;
    drain.engine_draw_frame = draw_frame;
    drain.save_stop_picture = engine_mark_stop_frame;
    drain.shot_due = screenshot_frame_due;
    drain.frame_skip_setting = frame_skip_setting;
    sp_set_drain_hooks(drain);

    ViHooks vi;
    vi.draw = engine_draw_frame;
    vi.interp_reset = interp_reset;
    vi.framebuffer_stamp = framebuffer_stamp;
    vi.last_frame_wide = Fast::gfx_frame_drew_wide;
    vi_set_hooks(vi);

    // The interpreter's render-target test asks the video interface; its repaint cache keys on
    // the retrace.
    Fast::gfx_vi_is_framebuffer_hook = vi_is_framebuffer;
    Fast::gfx_retrace_count_hook = clock_retrace_count;
}
