#pragma once

// The program's fatal-error handlers. Each prints a short diagnosis to standard error and ends the
// process at once with a fixed exit code: 3 for a crash or an uncaught exception, 0 for SIGINT and
// SIGTERM, 1 for a fatal Vulkan failure.

#include <cstdint>
#include <string>

#include "vev/debug/CrashSignals.h"

// Installs, in this order: the crash filter for the fatal signals (keeping the handler that was
// active before as the one to chain to, unless that was this filter itself), the terminate
// handler, on_sigterm for SIGTERM and on_sigint for SIGINT. Also gives the calling thread its
// alternate signal stack. main calls it before the framework exists and again after it is built,
// so that these handlers stay on top of what the framework installs.
void fatal_handlers_install();

// The crash filter: prints the exception, its address, the program's base and the game frame
// with up to 48 return addresses, ends an input recording, runs the previous handler and exits 3.
[[noreturn]] void crash_exception_filter(const Vev::CrashException* exception);

[[noreturn]] void TerminateHandler();
[[noreturn]] void on_sigterm(int signal);
[[noreturn]] void on_sigint(int signal);

// Called with the message of a caught fatal Vulkan error: selects OpenGL for the next launch when
// it can, tells the user (standard error, log, message box unless PORT_HIDDEN_WINDOW) and exits 1.
[[noreturn]] void ExitAfterVulkanFailure(const std::string& message);

// The console runtime's parts of the crash report. Both may be left unset; they are called from the
// crash filter, so they must not take locks that the crashing thread may hold.
void fatal_set_frame_source(uint64_t (*retraceCount)());
void fatal_set_recording_end(void (*writeEnd)());

// Chooses the renderer for the next launch after a Vulkan failure: returns true when it stored
// OpenGL in the configuration and saved it, false when there is no window or configuration, and
// may throw std::exception when saving fails. The engine set-up installs it once the window exists.
void fatal_set_renderer_fallback(bool (*selectOpenGl)());
