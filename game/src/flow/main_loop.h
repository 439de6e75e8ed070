// The game's main thread (id 6): one loop that reads the mode number (1-19) and runs that mode's
// dispatcher. A dispatcher sets the sound scene and music, pushes heap regions, loads helper
// fragments, runs screen fragments one after another (Frag_RunImage), passes records between
// them through the session, and finally sets the next mode. The screens live in the fragments.
//
// All of it runs on thread 6. A step whose session builder yields no record is retried in a fresh
// region, one frame later. A screen that this build does not have answers 0, one frame later.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/mode.h"

struct MatchSetupRecord;
// The mode-16 step: the set-up screen run on a record with the nine remembered bytes (its choices
// and the page to open at), which it keeps for the next run; the record applied unless the player
// left. 1 goes on to the battle chain, 0 leaves the mode.
int32_t Mode_RunSelectScreen(uint8_t* remembered);
// The session's mode word, room, rules, participants, computer setting, stage and opponent table
// from the set-up record (the mode word and room by the rules' kind; kinds above 14: 0xFFFF, 4).
void Mode_ApplyMode16Setup(const MatchSetupRecord* record);

// The session mode word and room of a selection-screen row (index above 14: 0xFFFF, room 4).
void Mode_SelectionRow(int32_t index, uint16_t* mode_word, int32_t* room);
// The mode of a mode-select answer (0-9; above: 1).
int32_t Mode_FromModeSelect(uint32_t answer);

void Main_ThreadEntry(void* arg);
void Main_Init();
void Main_InitOnce();
// Runs the mode's row once (sound and music, dispatcher, after-action).
void Main_RunMode(int32_t mode);

void Mode_RunTitle();
void Mode_RunAttractStep(int32_t i);
void Mode_RunDemoBattle(int32_t n);
void Mode_RunOpening();
void Mode_RunMainMenu();
void Mode_RunModeSelect();
void Mode_RunGbEmulation();
void Mode_RunLab();
void Mode_RunGift();
// Fragment 40 with its library (fragment 29) under music 68, then main mode 2.
void func_80069E80();
void Mode_RunAcademy();
void Mode_RunMyrm();
void Mode_RunCups();
// The cup select (fragment19) with (*lastChoice, argument) until a cup is chosen (then the entry
// select unless the mode word is 2; left backwards, the cup select again, returning) or the player
// backs out. Keeps the answer's low half in *lastChoice; 4 for the battle chain, 0 to leave.
int32_t Mode_RunCupSelect(int32_t* last_choice);
void Mode_RunCastle();
// The castle's finale (fragment64 and fragment1): -1 for a room of group 2, else 1 - the stage-two
// flag (0: the finale's second stage ran, the party's cartridge being in its Transfer Pak).
int32_t Mode_RunCastleFinale();
// The castle's step after the finale: the move relearn screen (fragment8) on the first
// participant's party and, for a member chosen, the relearn scene (fragment57).
void Mode_RunMoveViewer();
void Mode_RunEventSelect();
void Mode_RunMode14();
void Mode_RunMode15();
void Mode_RunMode16();
void Mode_RunMobileLink();
void Mode_RunOptions();
void Mode_RunDebugEntry(int32_t kind, int32_t argument);
int32_t Mode_RunEnding();
// Never returns: the cartridge error screen is final. The player is told what happened in one
// sentence (GameFlow_CartFatalNotice) through the run's end notice, and the program ends when its
// box is closed.
void GameFlow_RunCartFatalError(int32_t port, int32_t code);
// The sentence for a fatal cartridge fault on the port (code 1 taken out, 2 an access failed):
// which Transfer Pak, and what the cartridge's save holds of the game's work (GbCart_WrittenState).
std::string GameFlow_CartFatalNotice(int32_t port, int32_t code);

void mode_reset_for_tests();
