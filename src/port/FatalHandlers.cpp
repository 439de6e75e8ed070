#include "port/FatalHandlers.h"

#include "port/MessageBox.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/log/Logger.h"
#include "vev/window/Window.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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
        variables->SetInteger("gLauncher.Renderer", 2);
    }
    config->SetInt("Window.Backend.Id", 2);
    config->SetString("Window.Backend.Name", "OpenGL");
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

#ifndef _WIN32

// The handler of each fatal signal that was active before ours: the framework's crash handler once
// the framework is built. Empty (SIG_DFL) when there was none.
struct sigaction gPrevious[Vev::kCrashSignalCount];

// The thread reporting a crash. A fault inside the report on that thread ends the process at once;
// a fault on another thread meanwhile waits for the first report to end the process.
std::atomic<long> gCrashingThread{0};

void crash_signal_entry(int signal, siginfo_t* info, void* context) {
    const long self = static_cast<long>(::syscall(SYS_gettid));
    long expected = 0;
    if (!gCrashingThread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            ::_exit(3);
        }
        for (;;) {
            ::pause();
        }
    }
    const Vev::CrashException exception = Vev::CrashExceptionFromSignal(signal, info, context);
    crash_exception_filter(&exception);
}

bool IsOurs(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == crash_signal_entry;
}

void InstallExitHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

#else

LPTOP_LEVEL_EXCEPTION_FILTER gPrevious = nullptr;

LONG WINAPI crash_filter_entry(EXCEPTION_POINTERS* pointers) {
    Vev::CrashException exception;
    exception.code = pointers->ExceptionRecord->ExceptionCode;
    exception.address = reinterpret_cast<uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
    exception.info = pointers->ExceptionRecord;
    exception.context = pointers->ContextRecord;
    crash_exception_filter(&exception);
}

#endif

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
#ifndef _WIN32
    struct sigaction previous[Vev::kCrashSignalCount];
    Vev::CrashInstallSignalHandler(crash_signal_entry, previous);
    for (int i = 0; i < Vev::kCrashSignalCount; ++i) {
        if (!IsOurs(previous[i])) {
            gPrevious[i] = previous[i];
        }
    }
#else
    Vev::CrashPrepare();
    LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(crash_filter_entry);
    if (previous != crash_filter_entry) {
        gPrevious = previous;
    }
#endif
    std::set_terminate(TerminateHandler);
#ifndef _WIN32
    InstallExitHandler(SIGTERM, on_sigterm);
    InstallExitHandler(SIGINT, on_sigint);
#else
    std::signal(SIGTERM, on_sigterm);
    std::signal(SIGINT, on_sigint);
#endif
}

void crash_exception_filter(const Vev::CrashException* exception) {
    void* frames[kCrashFrames];
#ifndef _WIN32
    const int count = ::backtrace(frames, kCrashFrames);
#else
    const int count = RtlCaptureStackBackTrace(0, kCrashFrames, frames, nullptr);
#endif
    char line[256];
    std::snprintf(line, sizeof(line), "\n*** crash: exception 0x%08lx at %p, image base 0x%lx, game frame %llu\n",
                  static_cast<unsigned long>(exception->code), reinterpret_cast<void*>(exception->address),
                  static_cast<unsigned long>(Vev::CrashProgramBase() & 0xFFFFFFFFu),
                  static_cast<unsigned long long>(CurrentFrame()));
    Vev::CrashWriteStderr(line);
    EndRecording();
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof(line), "  %p\n", frames[i]);
        Vev::CrashWriteStderr(line);
    }
    std::fflush(stderr);
#ifndef _WIN32
    const int index = Vev::CrashSignalIndex(exception->signal);
    if (index >= 0) {
        Vev::CrashCallPrevious(gPrevious[index], exception->signal, static_cast<siginfo_t*>(exception->info),
                               exception->context);
    }
#else
    if (gPrevious != nullptr) {
        EXCEPTION_POINTERS pointers{static_cast<EXCEPTION_RECORD*>(exception->info),
                                    static_cast<CONTEXT*>(exception->context)};
        gPrevious(&pointers);
    }
#endif
    // Without the framework's report (a crash before it is built) the queued log lines still
    // reach the file; after it this returns at once.
    Vev::LogDrainQueue(std::chrono::milliseconds(1000));
    ::_exit(3);
}

void TerminateHandler() {
    std::string text = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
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
    ::_exit(3);
}

void on_sigterm(int) {
    ::_exit(0);
}

void on_sigint(int) {
    ::_exit(0);
}

void ExitAfterVulkanFailure(const std::string& message) {
    constexpr const char* kSelected = "\n\nOpenGL has been selected for the next launch. Please restart the game.";
    constexpr const char* kSelect = "\n\nPlease select OpenGL or DirectX 11 in norvane.cfg.json before restarting.";
    std::string advice = kSelect;
    try {
        if (SelectOpenGlForNextLaunch()) {
            advice = kSelected;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not save the renderer fallback: %s\n", e.what());
        advice = kSelect;
    }
    const std::string report = "The Vulkan renderer stopped working.\n\n" + message + advice;
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, "ExitAfterVulkanFailure"}, spdlog::level::err, "{}",
                    report);
        logger->flush();
    }
    if (std::getenv("PORT_HIDDEN_WINDOW") == nullptr) {
        port_message_box("Norvane: Vulkan error", report);
    } else {
        std::fprintf(stderr, "%s\n", report.c_str());
    }
    std::fflush(nullptr);
    std::_Exit(1);
}
