// The outside-driver line protocols: an outside program drives the game over a pair of files or
// named pipes, served by the clock thread at retrace boundaries so that the game's course stays
// reproducible. Frames are replay frames. Every line written is flushed at once; replies are read
// line by line until one beginning "ok"; a reply line longer than 255 characters is reported
// whole ("unknown reply") and skipped, so no tail of it can read as a command.
//
// Bot (PORT_BOT_OUT, PORT_BOT_IN, PORT_BOT_FROM): at every retrace from the first frame on, the
// system writes {"frame":<f>,"v":{<state members>}} and the driver answers
//     pad <1-4> <buttons> <stick x> <stick y>    that pad for this retrace (others released)
//     stop                                       the run ends once frame f + 1 is drawn
//     ok                                         end of the answer
// The bot's pads replace live input, autostart and replay.
//
// Planner (PORT_PLANNER_OUT, PORT_PLANNER_IN, PORT_PLANNER_IDLE): the system writes
// "<event> <frame>", the state dump and "?" (events "poll", "idle" every idle interval, "cmd" at
// command points; "move <frame>" is written without waiting) and the driver answers
//     p <frame> <buttons> <duration>   pad 1 holds buttons from frame for duration frames
//     poll <frame>                     ask again at that frame, with the state dump
//     stop <frame>                     the run ends at that frame
//     ok
// Presses enter the replay, so the planner needs PORT_REPLAY to name a readable (even empty) file.
//
// A protocol is on only when both its paths are set and both open; the system opens its output
// first, then its input (a driver on FIFOs opens them in the same order). Each turns off for good
// when its input ends ("[bot] the script closed its pipe"). A driver on FIFOs that opens them in
// another order leaves both sides waiting for ever. The bot's state members come from the
// cross-check tracer (src/app/XCheck.cpp, state_dump_values), which reaches the game through the
// table of game services (game_services.h). Tests: tests/drivers_test.cpp over plain files (label
// runtime); Drivers* in src/app/tests/drivers_fake_game_test.cpp runs the fake game against a test
// driver on FIFOs (label port).
//
// Locks: the planner mutex guards the planner's streams; its reply handling takes the replay
// mutex inside it.
#pragma once

#include <cstddef>
#include <cstdint>

// The state dumps: JSON members for the bot (at most 8192 bytes) and the planner's text; each
// writes at most size - 1 bytes and a terminating NUL, and returns the length. Null: nothing.
using DriverStateDump = size_t (*)(char* buffer, size_t size);
void drivers_set_state_dumps(DriverStateDump bot, DriverStateDump planner);

// The clock thread's retrace steps (installed as the clock's bot_pads and planner hooks).
void bot_pads(uint8_t* pads);
void planner_retrace(uint64_t retrace);

// Decides once whether the planner is on; later calls answer whether its output is still open.
bool planner_open();
// A command point the game passed ("cmd" polls with the state dump, "move" writes its line).
void planner_command_point(const char* name);

// Tests: forget both protocols (no clock thread may run).
void drivers_reset_for_tests();
