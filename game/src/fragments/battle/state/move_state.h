// The move state the battle commands share, the command script of the move in use with the
// operations that move through it, the turn-start resolution of each side's move, the small
// predicates of the handlers, and the ten-byte random list every random decision of a move draws
// from. Battle thread only.
//
// The driver and the navigation stay inside the 30-byte buffer; a skip that stops on an end mark
// ends the script too. Effect scripts and command handlers come from the overlay's tables at their
// console addresses: with no overlay loaded every command ends the script with one line.
#pragma once

#include <cstdint>

constexpr int32_t kBattleScriptLength = 30;
constexpr uint8_t kBattleScriptEnd = 255;
constexpr int32_t kBattleScriptMaxCommands = 27;

struct BattleMoveState {
    uint8_t randomIndex;  // 0-10; 10: regenerate before the next draw
    uint8_t script[kBattleScriptLength];
    int32_t scriptPos;
    uint8_t attacker;
    uint8_t defender;
    uint8_t firstMover;
    uint8_t moveId;
    uint8_t moveSlot;
    uint8_t moveType;  // 20 and above use the special stats
    uint8_t movePower;
    uint8_t moveEffect;
    uint8_t moveAccuracy;  // 255 never misses
    uint8_t attackerItem;
    uint8_t defenderItem;
    int32_t damage;
    uint16_t attackStat;
    uint16_t defenseStat;
    uint8_t attackerLevel;
    uint8_t critical;  // 0 none, 1 critical, 2 knock-out landed, 255 knock-out failed
    uint8_t moveFailed;
    uint8_t effectBlocked;
    uint8_t survivedWithOne;
    uint8_t effectiveness;  // bits 0-6 type factor x 10, bit 7 same-type bonus
    uint8_t moveCancelled;
    uint8_t hitCounter;
    uint8_t statResult;
    uint8_t statCode;
    int32_t memberHitFlag;
    uint8_t criticalShown;
    uint8_t effectivenessShown;
    uint8_t decoyResult;
    uint8_t survivalKind;
    int16_t damageDealt;
};

extern BattleMoveState gBattleMove;
extern uint8_t gBattleRandomBytes[10];

// Bytes of the battle overlay at a console address (big-endian, as loaded), or null when no
// loaded image holds them.
const uint8_t* Battle_OverlayBytes(uint32_t address);
// Tests without a loaded overlay: the overlay's bytes from an image at its link address (null
// goes back to the loaded overlay).
void Battle_SetOverlayImageForTests(const uint8_t* image, uint32_t size);
// The effect script of an effect id from the overlay's table (null when the id or its address
// has none).
const uint8_t* Battle_GetEffectScript(int32_t effect);
// Copies a script into the move state: at most 30 bytes, stopping after its 255; a null script
// is an empty one.
void Battle_CopyScript(const uint8_t* source);

void Battle_LoadMove(int32_t move);
void Battle_LoadChosenMove();
void Battle_ResolveChosenMoves();

// Runs the script from its first command: each byte below 254 runs its handler from the
// overlay's table, then the position moves on; 254 or 255 ends it, and so does the command at
// position 26. A byte of
// 168-253, or a table entry with no handler, ends the script with one "[battle] command %d has no
// handler" line.
void Battle_RunScript();
// The handler of a command byte (null for 168 and above, or an entry with no host code).
using BattleCommandHandler = void (*)();
BattleCommandHandler Battle_GetCommandHandler(int32_t command);
// The same loop with the handlers of another lookup.
void Battle_RunScriptWith(BattleCommandHandler (*lookup)(int32_t command));

void Battle_SkipToCommand(uint8_t command);
void Battle_JumpBackToCommand(uint8_t command);
void Battle_EndScript();
void BattleCmd_RestartScript();

void Battle_SeedRandomList(uint32_t seed);
uint8_t Battle_RandomByte();
uint8_t Battle_PeekRandomByte(int32_t n);
uint8_t Battle_GetRandomIndex();

int32_t Battle_ListContains(int32_t value, const uint8_t* list);
int32_t Battle_IsConsumedHeldEffect(int32_t item);
int32_t Battle_SwapNibbles(int32_t value);
int32_t Battle_IsSpecialMove(int32_t move);
int32_t Battle_UsesModifiedStats(int32_t special);
int32_t Battle_AttackerMovesFirst();
int32_t Battle_FighterHasType(int32_t side, int32_t type);
int32_t Battle_FindMoveSlot(int32_t side, int32_t move);
int32_t Battle_IsChargingEffect(int32_t move);
int32_t Battle_IsLockedIntoAction(int32_t side);
void BattleCmd_CancelAction();
int32_t Battle_FighterHasOtherMoveType(int32_t slot);
int32_t Battle_IsTrainerSpeechArmed(int32_t side);
void Battle_LogFaint(int32_t side, int32_t member);
