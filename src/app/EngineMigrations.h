#pragma once

#include <memory>
#include <string>

// The settings steps of the engine set-up: switches that write settings and the migrations of
// settings written by older versions. Each migration writes its own marker, so that it runs once.
// Main thread, before any game thread.

namespace Vev {
class Config;
class ConsoleVariable;
}  // namespace Vev

// PORT_BATTLE_RES "<w>x<h>", both above 0: config Window.Width and Window.Height (not saved).
// Anything else changes nothing.
void engine_apply_battle_res(Vev::Config& config, const char* value);

// The settings file and the console variables over it. The console variables read the file again
// when they are made, which drops unsaved values, so the PORT_BATTLE_RES size (`battleRes`, may be
// null) is applied after them.
struct EngineSettingsFiles {
    std::shared_ptr<Vev::Config> config;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
};
EngineSettingsFiles engine_open_settings(const std::string& path, const char* battleRes);

// Safe mode: the OpenGL backend in the config, gLauncher.Renderer 2, gLauncher.AutoPlay 0, saved.
void engine_apply_safe_mode(Vev::Config& config, Vev::ConsoleVariable& cvars);

// Vertical sync against the speed factor: above 1 the user's gVsyncEnabled is kept once in
// gPort.VsyncSaved and vsync is switched off (not saved); at 1 or less a kept value is restored,
// both markers erased and the settings saved.
void engine_migrate_vsync(Vev::ConsoleVariable& cvars, double speedFactor);

// The resolution settings of older versions (only while gPort.Resolution.Mode is below 0); saves.
void engine_migrate_resolution(Vev::ConsoleVariable& cvars);

// Controls version 1: the left-trigger axis and the left-shift key move from Z to LZ on ports 1-4;
// below 1: the whole gControllers block is erased. Both then store version 2 and save.
void engine_migrate_controls(Vev::ConsoleVariable& cvars);

// The LZ move of one port (1 to 4); only when its LZ list is empty.
void engine_migrate_lz_port(Vev::ConsoleVariable& cvars, int port);
