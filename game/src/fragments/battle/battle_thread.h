// The battle thread (game thread 12, priority 25, above the main game thread's 20) and its
// hand-shake with the presentation: the thread blocks on a one-slot queue whenever it needs the
// presentation to catch up or needs the players' commands; posting "MVED" or "KIPT" hands it the
// run token until it blocks again. One game thread runs at a time, so nothing here locks.
#pragma once

#include <cstdint>

constexpr uint32_t kBattleMesgPlayed = 0x4D564544;  // "MVED": every published record was played
constexpr uint32_t kBattleMesgInput = 0x4B495054;   // "KIPT": both sides' commands are settled

// Presentation phases: 1 commands being chosen, 2 records being played, 3 commands settled,
// 4 the battle thread asked for commands, 5 prompt set-up, 6 decided, 7 ending, 8 scene only.
extern uint8_t gBattlePhase;

// Creates the thread (not started) with its queue; a full turn-record ring then waits for the
// presentation.
void Battle_CreateThread(void (*body)(void*));
void Battle_StartThread();
// Destroys the thread (blocked on its queue at the end of a battle).
void Battle_DestroyThread();
// The presentation's post (the thread ignores the value).
void Battle_PostToThread(uint32_t message);

// Returns at once when every published record was played; else phase 2 and block until posted.
void Battle_WaitForPresentation();
// Each side's menu state and command kind, phase 4, then block until the commands are posted.
void Battle_WaitForCommands(uint8_t kind0, uint8_t kind1, uint8_t skip_prompt);
