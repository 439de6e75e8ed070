// The battle thread (game thread 12, priority 25, above the main game thread's 20) and its
// hand-shake with the presentation: the thread blocks on a one-slot queue whenever it needs the
// presentation to catch up or needs the players' commands; posting "MVED" or "KIPT" hands it the
// run token until it blocks again. One game thread runs at a time, so nothing here locks.
//
// The turn loop the thread runs is Battle_ThreadMain (turn/turn_execution.h). The end of a battle
// is Battle_Finish with its end record (Battle_WriteEndRecord).
#pragma once

#include <cstdint>

constexpr uint32_t kBattleMesgPlayed = 0x4D564544;  // "MVED": every published record was played
constexpr uint32_t kBattleMesgInput = 0x4B495054;   // "KIPT": both sides' commands are settled


// Creates the thread (not started) with its queue; a full turn-record ring then waits for the
// presentation.
void Battle_CreateThread(void (*body)(void*));
void Battle_StartThread();
// Destroys the thread (blocked on its queue at the end of a battle).
void Battle_DestroyThread();
// The presentation's post (the thread ignores the value).
void Battle_PostQueue(uint32_t message);

// Returns at once when every published record was played; else phase 2 and block until posted.
void Battle_WaitForPresentation();
// Each side's menu state and command kind, phase 4, the command prompt unless skipped (or the
// demo's first turn), then block until the commands are posted.
void Battle_WaitForCommands(uint8_t kind0, uint8_t kind1, uint8_t skip_prompt);

// Writes the outcome and the end record (103 while a member in play has HP, else 105), then
// blocks for good: the presentation destroys the thread.
[[noreturn]] void Battle_Finish(uint8_t outcome);
// The end of the battle thread: blocked on its queue until the presentation destroys it.
[[noreturn]] void Battle_WaitForever();
// The end screen's set-up, for outcomes 0-2 the published end record, phase 6 and, when recording,
// the replay's turn count (both threads: the presentation writes it at a turn or time limit).
void Battle_WriteEndRecord(uint8_t outcome, uint8_t event);
