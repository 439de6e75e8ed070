// The game's main thread (id 6): one loop that reads the mode number (1-19) and runs that mode's
// dispatcher. A dispatcher sets the sound scene and music, pushes heap regions, loads helper
// fragments, runs screen fragments one after another (Frag_RunImage), passes records between
// them through the session, and finally sets the next mode. The screens live in the fragments.
//
// All of it runs on thread 6. A step whose session builder yields no record is retried in a fresh
// region, one frame later. A screen that this build does not have answers 0, one frame later.
#pragma once

#include <cstdint>

#include "selection.h"

// Mode state.
bool Mode_Set(int32_t mode);  // false when already current
int32_t Mode_Get();
int32_t Mode_GetPrevious();
bool Mode_SetSelectedPort(int32_t port);  // refuses values above 3 (0xFF: none)
int32_t Mode_GetSelectedPort();
void Mode_SetSelectCursor(int32_t cursor);
int32_t Mode_GetSelectCursor();
int32_t Mode_GetMenuCursor();
// Bits 16-23 of the last title command.
int32_t Mode_GetTitleAnswer();

// The seven 16-bit switch words (1-7), cleared at boot.
void GameFlags_Clear();
uint8_t* GameFlags_GetByte(int32_t id);  // null above 7
bool GameFlags_Test(uint32_t code);       // low byte: mask; code >> 8: word

// The effect clock's derived values for the animation code.
struct EffectClock {
    uint32_t mask63, mask31, mask15, mask7, mask3, mod3, mask1;
    uint32_t shift[6];  // c >> 6 ... c >> 1
    uint32_t third;     // c / 3
    uint32_t bit_shift[5];  // bit 0 of c >> 6, >> 5, >> 4, >> 3, >> 2
    uint32_t bit_third;     // bit 0 of c / 3
    uint32_t bit_half;      // bit 0 of c >> 1
};
void Clock_UpdateDerived(uint32_t c);
const EffectClock* Clock_GetDerived();

// The main menu's request (40 bytes), which the flow keeps across the run: the round flag, the
// player choice (0 one player, 1 two), the strength (0-2), a word the menu leaves alone, and the
// suspended party's header as the save holds it (big-endian; its first word, the saved mode word,
// is 0xFFFF when none is suspended).
struct MainMenuRequest {
    uint16_t round_flag;
    uint16_t player_choice;
    uint16_t strength;
    uint16_t unused;
    uint8_t suspended_header[32];
};
static_assert(sizeof(MainMenuRequest) == 40);

struct MatchSetupRecord;
// The mode-16 step: the set-up screen run on a record with the nine remembered bytes (its choices
// and the page to open at), which it keeps for the next run; the record applied unless the player
// left. 1 goes on to the battle chain, 0 leaves the mode.
int32_t Mode_RunMode16Setup(uint8_t* remembered);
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
void Mode_RunCastleRelearnScene();
// The castle's battle-music pair (scene, base of the index) of a room in the flow's numbering
// (1-20): of its room source, and of the flow.
void func_80067930(int32_t room_source, int32_t* scene, int32_t* base);
void func_80067AE0(int32_t room, int32_t* scene, int32_t* base);
void Mode_RunEventSelect();
void Mode_RunMode14();
void Mode_RunMode15();
void Mode_RunMode16();
void Mode_RunMobileLink();
void Mode_RunOptions();
void Mode_RunDebugEntry(int32_t kind, int32_t argument);
int32_t Mode_RunEnding();
// Never returns: the cartridge error screen is final.
void GameFlow_RunCartFatalError(int32_t port, int32_t code);

void mode_reset_for_tests();
