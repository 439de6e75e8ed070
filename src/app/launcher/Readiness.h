#pragma once

// The last gate before the game starts from the launcher: the set-up check's problems stop the
// start in an error box, its warnings let the user choose ("Back" or "Play anyway"). Main thread
// only; the boxes are modal.

#include <functional>
#include <string>

#include "app/launcher/LauncherFiles.h"

struct LauncherSettings;

// True when the game may start.
bool confirm_ready_to_play(const LauncherSettings& settings);
// Whether Auto-play starts the game without a question: it is on, neither PORT_FORCE_LAUNCHER nor
// a held Shift (`shift`) asks for the launcher, the image passes its verdict and the set-up check
// has nothing to say. The desktop launcher then does not open; the handheld one counts down.
bool auto_play_ready(const LauncherSettings& settings, bool shift);
// "Error: <problem>\n\n" for each problem, then "Notice: <warning>\n\n" for each warning.
std::string readiness_text(const Port::CartridgeSetupReport& report);

// The message boxes the launcher shows. `warning` boxes offer "Back" (0, Escape) and "Play anyway"
// (1, Enter); the answer is the button id, -1 when no box could be shown (PORT_NO_MESSAGE_BOX, or
// SDL could not show it). Tests install their own answer; an empty function restores SDL's boxes.
enum class LauncherBox { Error, Warning, Information };
using LauncherBoxHook = std::function<int(LauncherBox kind, const std::string& title, const std::string& text)>;
void launcher_set_box_hook(LauncherBoxHook hook);
int launcher_show_box(LauncherBox kind, const std::string& title, const std::string& text);
