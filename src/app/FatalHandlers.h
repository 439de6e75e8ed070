#pragma once

// The program's fatal-error handlers. Each prints a short diagnosis to standard error and ends the
// process at once with a fixed exit code: 3 for a crash or an uncaught exception, 0 for SIGINT and
// SIGTERM (in the main loop an orderly end, see fatal_stop_orderly), 1 for a fatal Vulkan failure.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/debug/CrashSignals.h"

namespace Vev {
class Window;
}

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
// End the process with 0, except while the orderly end is on (fatal_stop_orderly): then the first
// of them only raises the stop request, and a second one ends the process. Either end waits for a
// save write under way (EndAfterSaveWrites: a pair write ends all its steps, no temporary stays).
// During a crash report (whose box may wait) they end it at once with the crash's 3.
void on_sigterm(int signal);
void on_sigint(int signal);

// While on, SIGTERM and SIGINT ask the frame loop to end as if the window had closed, so that the
// program's orderly end (the window's settings, the log) runs, except during a wait that holds the
// loop (ModalWait.h). main turns it on for its main loop.
void fatal_stop_orderly(bool on);
// Whether SIGTERM or SIGINT asked for the orderly end.
bool fatal_stop_requested();

// Called with the message of a caught fatal Vulkan error: selects OpenGL for the next launch when
// it can, tells the user (standard error, log, message box unless PORT_HIDDEN_WINDOW) and exits 1.
[[noreturn]] void ExitAfterVulkanFailure(const std::string& message);
// The same for a fatal Direct3D 11 failure (Fast::Direct3DFatalError reaching the terminate
// handler): "The Direct3D 11 renderer stopped working." in a box titled "Norvane: Direct3D 11 error".
[[noreturn]] void ExitAfterDirect3DFailure(const std::string& message);

// The console runtime's parts of the crash report. Both may be left unset; they are called from the
// crash filter, so they must not take locks that the crashing thread may hold.
void fatal_set_frame_source(uint64_t (*retraceCount)());
void fatal_set_recording_end(void (*writeEnd)());

// The engine set-up's window (empty until it exists). After a Vulkan failure the configuration
// found beside it in the context is switched to OpenGL for the next launch.
void fatal_set_window_source(std::shared_ptr<Vev::Window> (*window)());
