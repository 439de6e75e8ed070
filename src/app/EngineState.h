#pragma once

// The two engine globals (the context and the window) that the engine set-up (app/Engine.h) makes,
// a path in the application folder and the start-up trace: what the engine's other parts (settings,
// frame pump, interpolation, screenshots) read without the set-up itself.

#include <memory>
#include <string>

namespace Vev {
class Context;
}
namespace Fast {
class Fast3dWindow;
}

// Copies of the engine globals; empty before Init made them.
std::shared_ptr<Fast::Fast3dWindow> engine_get_window();
std::shared_ptr<Vev::Context> engine_get_context();
// Tests: replace the globals.
void engine_set_window(std::shared_ptr<Fast::Fast3dWindow> window);
void engine_set_context(std::shared_ptr<Vev::Context> context);

// The path of a file in the application folder.
std::string engine_config_path(const std::string& name);

// PORT_TRACE_STARTUP: "[startup] <step> <ms> ms" since the program started.
void engine_trace_startup(const char* step);
