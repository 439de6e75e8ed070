/*
 * Keeps the engine's shared context and window behind one mutex, and offers the config path and a
 * start-up trace. The getters return a copy of the shared pointer, so an object stays alive for
 * its caller even if a setter replaces it meanwhile; the pointer is empty until it is set.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "fast/Fast3dWindow.h"
#include "app/EngineState.h"
#include "host/runtime/rt_env.h"
#include "vev/core/Context.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<Vev::Context> g_context;
std::shared_ptr<Fast::Fast3dWindow> g_window;

// Taken during static initialisation, so the traced times also include what runs before main.
const std::chrono::steady_clock::time_point g_program_start = std::chrono::steady_clock::now();

}  // namespace

std::shared_ptr<Fast::Fast3dWindow> engine_get_window() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_window;
}

std::shared_ptr<Vev::Context> engine_get_context() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_context;
}

void engine_set_window(std::shared_ptr<Fast::Fast3dWindow> window) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_window = std::move(window);
}

void engine_set_context(std::shared_ptr<Vev::Context> context) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_context = std::move(context);
}

std::string engine_config_path(const std::string& name) {
    return Vev::Context::GetPathInAppDirectory(name);
}

void engine_trace_startup(const char* step) {
    // Read once, at the first call; later changes to the variable have no effect.
    static const bool on = rt_env_present("PORT_TRACE_STARTUP");
    if (!on) {
        return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_program_start).count();
    std::fprintf(stderr, "[startup] %s %.1f ms\n", step, ms);
}
