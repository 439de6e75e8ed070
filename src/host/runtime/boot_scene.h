// The boot scene: PORT_BOOT_SCENE sends the game straight to one place after its opening (a main
// mode, a title command, a debug-menu row, a mini-game or the ending). The switch is parsed once,
// on the first use of any call below; an unusable value prints one "[boot-scene]" line and ends
// the process with exit code 2. Each pending choice is consumed by the first hook that asks.
//
// Values: "state:<1-19 but 12 and 17>", "scene:<case>[:<arg>]" (each 0-255), "debug:<1-19>"
// (the game's 16 rows and the system's own 3), "minigame:<0-11>", "credits". Numbers are read in
// base 0 (decimal, 0x hexadecimal, leading-0 octal) and must use up their text.
//
// The game's hooks run on game threads under the run token; the replay set-up calls the check (a
// replay recorded with another boot scene stops the run). Tested in child processes
// (tests/boot_scene_test.cpp).
#pragma once

#include <cstdint>
#include <string>

// The canonical text of this run's boot scene ("state:3", "scene:7:0", "credits"; "" for none).
std::string boot_scene_string();
// The replay set-up: the boot scene a recording was made with (null or "" for none) against this
// run's. A difference prints an ERROR line and ends the process with exit code 2, or only a
// WARNING line when PORT_BOOT_SCENE_CHECK is set to 0.
void boot_scene_check_recorded(const char* path, const char* recorded);

// The game's opening and attract step, each time it has set the main mode to 1: the first call
// enters the boot scene (later returns to the title behave normally).
void boot_scene_log_enter();
// The title loop, before each round: true once with the scene's title command in *out.
bool boot_scene_log_title_command(uint32_t* out);
// The options mode: whether a debug-menu row is waiting (not consumed), and the row (once; -1).
bool boot_scene_debug_pending();
int32_t boot_scene_log_debug_choice();
// The mini-game hub: the chosen mini-game once, else fallback.
int32_t boot_scene_log_minigame(int32_t fallback);

// Tests: parse the switch again on the next call, with every one-shot flag fresh.
void boot_scene_reset_for_tests();
