#include "port/FatalHandlers.h"

#include "port/MessageBox.h"
#include "port/ModalWait.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

#include <spdlog/spdlog.h>

#include "fast/Direct3DErrors.h"
#include "fast/VulkanErrors.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/save/AtomicSave.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/log/Logger.h"
#include "vev/platform/Platform.h"
#include "vev/window/Window.h"

namespace {

std::atomic<std::shared_ptr<Vev::Window> (*)()> gWindowSource{nullptr};

// Stores OpenGL as the renderer of the next launch in the configuration beside the window. False
// when there is no window or no configuration; throws when the file cannot be written.
bool SelectOpenGlForNextLaunch() {
    auto* source = gWindowSource.load();
    std::shared_ptr<Vev::Window> window = source != nullptr ? source() : nullptr;
    std::shared_ptr<Vev::Context> context = window ? window->GetContext() : nullptr;
    if (!context) {
        return false;
    }
    auto config = context->GetChildren().GetFirst<Vev::Config>();
    if (!config) {
        return false;
    }
    auto variables = context->GetChildren().GetFirst<Vev::ConsoleVariable>();
    if (variables) {
        Setting::WriteSetting(*variables, Setting::kRenderer, 2);
    }
    Setting::WriteSetting(*config, Setting::kWindowBackendId, 2);
    Setting::WriteSetting(*config, Setting::kWindowBackendName, "OpenGL");
    // A save that fails must not be reported to the user as a selected renderer.
    if (!config->Save()) {
        throw std::runtime_error("could not write " + config->GetPath());
    }
    if (variables) {
        variables->Save();
    }
    return true;
}

std::atomic<uint64_t (*)()> gRetraceCount{nullptr};
std::atomic<void (*)()> gRecordingEnd{nullptr};

constexpr int kCrashFrames = 48;

uint64_t CurrentFrame() {
    auto* source = gRetraceCount.load();
    return source != nullptr ? source() : 0;
}

void EndRecording() {
    if (auto* end = gRecordingEnd.load()) {
        end();
    }
}

// The handler that was current before ours: the framework's crash handler once the framework is
// built. Null when there was none.
std::atomic<Vev::Platform::FaultHandler> gPrevious{nullptr};

// A crash being reported, and whether this thread reports it. A fault inside the report on that
// thread ends the process at once; a fault on another thread meanwhile waits for the first report
// to end the process.
std::atomic<bool> gCrashing{false};
thread_local bool tReporting = false;

void crash_fault_entry(const Vev::Platform::Fault& fault) {
    if (tReporting) {
        std::_Exit(3);
    }
    bool expected = false;
    if (!gCrashing.compare_exchange_strong(expected, true)) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    tReporting = true;
    crash_exception_filter(&fault);
}

}  // namespace

void fatal_set_frame_source(uint64_t (*retraceCount)()) {
    gRetraceCount.store(retraceCount);
}

void fatal_set_recording_end(void (*writeEnd)()) {
    gRecordingEnd.store(writeEnd);
}

void fatal_set_window_source(std::shared_ptr<Vev::Window> (*window)()) {
    gWindowSource.store(window);
}

void fatal_handlers_install() {
    crash_install_thread_stack();
    const Vev::Platform::FaultHandler previous = Vev::Platform::InstallFaultHandler(crash_fault_entry);
    if (previous != crash_fault_entry) {
        gPrevious.store(previous);
    }
    std::set_terminate(TerminateHandler);
    Vev::Platform::InstallStopHandlers(on_sigterm, on_sigint);
    // Sets up, outside any fault, what ties a box's forked helper to the program (ModalWait.h).
    Vev::Platform::TieForkedChildren(false);
}

void crash_exception_filter(const Vev::CrashException* exception) {
    void* frames[kCrashFrames];
    const int count = Vev::Platform::CaptureStack(frames, kCrashFrames);
    char line[256];
    // Addresses as 0x and hexadecimal digits on every system (%p has no 0x under Windows).
    std::snprintf(line, sizeof(line), "\n*** crash: exception 0x%08lx at 0x%llx, image base 0x%lx, game frame %llu\n",
                  static_cast<unsigned long>(exception->code), static_cast<unsigned long long>(exception->address),
                  static_cast<unsigned long>(Vev::CrashProgramBase() & 0xFFFFFFFFu),
                  static_cast<unsigned long long>(CurrentFrame()));
    Vev::CrashWriteStderr(line);
    EndRecording();
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof(line), "  0x%llx\n",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i])));
        Vev::CrashWriteStderr(line);
    }
    std::fflush(stderr);
    Vev::Platform::ChainFaultHandler(gPrevious.load(), *exception);
    // Without the framework's report (a crash before it is built) the queued log lines still
    // reach the file; after it this returns at once.
    Vev::LogDrainQueue(std::chrono::milliseconds(1000));
    std::_Exit(3);
}

void TerminateHandler() {
    std::string text = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const Fast::VulkanFatalError& e) {
            // The Vulkan API ran out of memory, failed or lost its device: OpenGL next time.
            ExitAfterVulkanFailure(e.what());
        } catch (const Fast::Direct3DFatalError& e) {
            // The same for Direct3D 11 (under Wine its shader compiler refuses the programs).
            ExitAfterDirect3DFailure(e.what());
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
        }
    }
    std::fprintf(stderr, "\n*** terminate: %s\n", text.c_str());
    std::fflush(stderr);
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, "TerminateHandler"}, spdlog::level::critical,
                    "Uncaught exception: {}", text);
    }
    spdlog::shutdown();
    std::_Exit(3);
}

namespace {

std::atomic<bool> gStopOrderly{false};
std::atomic<bool> gStopRequested{false};

void stop_signal() {
    // During a crash report (its box may wait for the player) the end is the crash's.
    if (gCrashing.load()) {
        std::_Exit(3);
    }
    if (gStopOrderly.load() && !modal_wait_active() && !gStopRequested.exchange(true)) {
        return;
    }
    // A save write under way (a battery save and its companion written as one pair) ends all its
    // steps first; on the thread that writes, this returns and the write's end ends the process.
    EndAfterSaveWrites(0);
}

}  // namespace

void fatal_stop_orderly(bool on) {
    gStopOrderly.store(on);
}

bool fatal_stop_requested() {
    return gStopRequested.load(std::memory_order_relaxed);
}

void on_sigterm(int) {
    stop_signal();
}

void on_sigint(int) {
    stop_signal();
}

namespace {

// The end after a renderer failed: OpenGL is stored for the next start when it can be, the player
// is told in a box (unless PORT_HIDDEN_WINDOW), and the process ends with 1.
[[noreturn]] void exit_after_renderer_failure(const char* renderer, const char* title, const char* otherChoice,
                                              const char* function, const std::string& message) {
    constexpr const char* kSelected = "\n\nOpenGL has been selected for the next launch. Please restart the game.";
    std::string advice = std::string("\n\nPlease select OpenGL") + otherChoice + " in norvane.cfg.json before restarting.";
    try {
        if (SelectOpenGlForNextLaunch()) {
            advice = kSelected;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not save the renderer fallback: %s\n", e.what());
    }
    const std::string report = std::string("The ") + renderer + " renderer stopped working.\n\n" + message + advice;
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, function}, spdlog::level::err, "{}", report);
        logger->flush();
    }
    if (!rt_env_present("PORT_HIDDEN_WINDOW")) {
        port_message_box(title, report);
    } else {
        std::fprintf(stderr, "%s\n", report.c_str());
    }
    Vev::LogDrainQueue(std::chrono::milliseconds(1000));
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

void ExitAfterVulkanFailure(const std::string& message) {
    exit_after_renderer_failure("Vulkan", "Norvane: Vulkan error", " or DirectX 11", "ExitAfterVulkanFailure", message);
}

void ExitAfterDirect3DFailure(const std::string& message) {
    exit_after_renderer_failure("Direct3D 11", "Norvane: Direct3D 11 error", "", "ExitAfterDirect3DFailure",
                                message);
}
