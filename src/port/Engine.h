#pragma once

// The engine set-up: builds the framework context and its components once, on the main thread,
// before the game runs, and keeps the two engine globals (the context and the window).
//
// The program's folder is the one beside the program, or the one VEV_HOME names; when it cannot be
// written the program still starts, says so once and keeps nothing there (the log goes to standard
// error). It holds:
//   norvane.cfg.json   the settings, with its last good copy norvane.cfg.json.bak, which a start
//                      takes (saying so over the picture, over the launcher while it is open, and in
//                      the log) when the settings cannot be read, are not of the settings' shape or
//                      are gone; a damaged file is kept as norvane.cfg.json.broken, a later one
//                      beside it as norvane.cfg.json.broken-2 and so on
//   logs/norvane.log   warnings and worse, and every line the program writes to standard error
//   saves/             the game's save saves/norvane.flash, whether started with an image or from
//                      the launcher (a working folder's norvane.flash is copied there once,
//                      startup_adopt_working_folder_save); a save file longer than the game's save
//                      is kept whole beside it as <save>.original before the first save cuts it,
//                      saying so over the picture and in the log; the launcher's imported saves
//                      (<name>-imported.flash) lie there too
//   norvane.lock       the running copy's lock (startup_claim_folder)
//   exports/           the launcher's copies of the save; diagnostics/ its reports
//   shadercache/       the compiled shaders
// The window's size, position and fullscreen state and the developer windows' places (imgui.ini)
// are written when the window closes (its close button, or the desktop's shortcut such as Alt+F4)
// or the program is asked to end (SIGTERM, Ctrl+C), both of which end the program; a stored size
// or position that does not fit the display is fitted to it.
//
//   if (!Init()) engine_end_failed_start();  // Init says why; ends with 1
//   engine_install_runtime_hooks(); // before the game boots
//   auto window = engine_get_window();

#include "port/EngineState.h"

// False when no display can be opened (reported on standard error and in a box titled "Norvane:
// no display", with engine_no_display_text; a busy display is waited for, fast/SdlVideo.h), the
// game's resources cannot be loaded (reported on standard error, in the log and in a message box
// titled "Norvane") or the window cannot open (standard error, the log and a box titled "Norvane:
// no window", with engine_no_window_text).
bool Init();
// The one sentence of a start without a display, with SDL's reason.
std::string engine_no_display_text(const std::string& reason);
// The one sentence of a start whose window cannot open, with the reason.
std::string engine_no_window_text(const std::string& reason);

// Why the program folder cannot take the log, the settings and the saves (the system's reason, in
// lower case); empty when it can. The probe leaves the folder and its logs/ folder behind.
std::string engine_folder_problem(const std::string& folder);
// The one notice of a program folder that cannot be written, naming it and the reason.
std::string engine_folder_notice(const std::string& folder, const std::string& reason);

// Ends a start that Init refused (it said why) with exit code 1, as every run ends: the log
// written out, nothing of what the set-up made torn down (its components' destructors never run).
[[noreturn]] void engine_end_failed_start();

// The orderly end's last steps before the process ends: the window's teardown (its placement,
// imgui.ini and the configuration file) and the log written out. Once; later calls do nothing.
void engine_finish();

// Fills the console runtime's retrace and drain hooks (picture tracking, the present, the draws,
// the stop and shot frames, the frame-skip setting) and the video interface's hooks. Called once,
// before the game boots.
void engine_install_runtime_hooks();
// The display-list code's services and hooks (called by engine_install_runtime_hooks).
void engine_install_dl_services();
// The outside drivers' clock steps and state dumps, the cross-check tracer's fragment notice and
// the game services the system itself provides (called by engine_install_runtime_hooks).
void engine_install_tool_hooks();
