// The battle's set-up: the live battle state from the session's BattleSetup (prepared teams, the
// demo's, a Game Boy cartridge's party or the default teams), the fighters, cards, side inputs,
// the turn-record ring, the clocks and the random seed, and the battle thread (created, not
// started). Main game thread, before the battle thread exists.
//
// A setup without a stored pair gets the battle's own replay record. With the runtime's
// rt_debug_weak_com on, each creature of a side the computer plays starts at 1 HP, but not in a
// replay. The program's cross-check hooks are set with Battle_SetTraceHooks (base/battle_trace.h).
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "data/session.h"

struct BattleFighter;

// Builds the battle state for a setup (a null setup only resets it) and creates the battle thread.
void Battle_InitState(int32_t arg, BattleSetup* setup);
// Fills a side's team from the Game Boy cartridge in Transfer Pak slot `side`; an empty party gets
// the default team.
void Battle_LoadCartridgeTeam(uint8_t side);
// Six members of species 6 + 3 x side + k at level 100 with full PP and stat experience.
void Battle_BuildDefaultTeam(uint8_t side);
void BattleFighter_Init(BattleFighter* fighter, CreatureRecord* member);
void BattleInput_InitSides();
// Empties the ring and writes the opening card blocks of the presentation's current record.
void TurnRec_InitRing();
// The blocked-move nibbles of both cards from the system's legality hook.
void Battle_MarkBlockedMoves();
