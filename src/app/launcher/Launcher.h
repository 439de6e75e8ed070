#pragma once

// The launcher's loop, run by the program's entry on the main thread when no cartridge image was
// given: it starts the game at once (Auto-play with a clean check), or shows the launcher window
// until the user plays, quits or asks for a restart. The choices reach the rest of the program only
// through environment variables (PORT_FLASH_FILE, PORT_GB_ROM[n], PORT_GB_SAVE[n],
// PORT_LANGUAGE_ROM), all set before the game boots. While the window is open the loop shows the
// notices about the player's files raised at the start (settings taken from their backup, ...)
// over the launcher through the game overlay (engine_show_file_notices).
//
//   set_default_flash_file();                 // before the configuration repair and Init
//   bool restart = false;
//   std::string rom = launcher_run(engine_get_window(), restart);
//   if (rom.empty()) { if (restart) restart_with_launcher(); exit(0); }
//
// Switches: PORT_FORCE_LAUNCHER (no Auto-play), PORT_LAUNCHER_HANDHELD, PORT_LAUNCHER_PLAY_AFTER
// (pass from which it plays by itself), PORT_LAUNCHER_SHOT (screenshots at passes 58-60, then it
// quits), PORT_LAUNCHER_SCRIPT (timed input, the launcher's only input while it runs; 600 passes
// after its last line, a launcher that has not played quits), PORT_TEST_UNKNOWN_PAD, PORT_TRACE_PACING; the
// window's PORT_LAUNCHER_OPEN_GRAPHICS, _SOUND, _ENHANCEMENTS, _TOOLS (Files & help) and _CHEATS
// open a page at the start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/launcher/LauncherFiles.h"
#include "app/launcher/LauncherSettings.h"

namespace Fast {
class Fast3dWindow;
}

// The cartridge image's path to load and check, or empty: the game does not start.
std::string launcher_run(std::shared_ptr<Fast::Fast3dWindow> window, bool& restart);

// The hand-over variables of the settings (the save's folder is made on the way).
void launcher_hand_over(const LauncherSettings& settings);

// The notice for a renderer id that did not start ("Vulkan could not start: ...",
// "OpenGL could not start on this computer.").
std::string launcher_renderer_notice(int32_t requested);

// One line of a developer script.
struct LauncherScriptEntry {
    int32_t pass;
    std::string command;
    std::string argument;
};
// The entries of a script's text (bad lines are skipped).
std::vector<LauncherScriptEntry> launcher_parse_script(const std::string& text);
