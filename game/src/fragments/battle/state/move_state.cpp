// Move state, command scripts, turn-start resolution, the handlers' predicates and the random list.
#include "fragments/battle/state/move_state.h"

#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/base/overlay_variables.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "game_link.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/lift.h"

// Turns each side's command into a move, loads that move's values and effect script into
// gBattleMove, and runs the script one command at a time through handlers looked up in the
// overlay. Battle_ResolveChosenMoves has to set each team's chosenMove before
// Battle_LoadChosenMove loads the attacker's, and only then is there a script for Battle_RunScript
// to walk. Handlers take no arguments: they share gBattleMove and steer the run by changing
// scriptPos or the script bytes. Random draws come from a ten-byte list that Battle_SeedRandomList
// fills and randomIndex walks.
BattleMoveState gBattleMove;
BATTLE_OVERLAY_VARIABLE(gBattleMove);
uint8_t gBattleRandomBytes[10];
BATTLE_OVERLAY_VARIABLE(gBattleRandomBytes);

namespace {

constexpr uint32_t kEffectScriptTable = 0x84185C3C;
constexpr int32_t kEffectScriptCount = 157;
constexpr uint32_t kConsumedHeldEffects = 0x8418549C;
constexpr uint32_t kCommandHandlerTable = 0x84185EB0;
constexpr int32_t kCommandHandlerCount = 168;

// While this is set it takes precedence over a loaded overlay, and addresses outside it give null
// instead of falling back.
const uint8_t* gTestImage;
uint32_t gTestImageSize;

// The overlay's tables are there only while the overlay is loaded in its slot.
const uint8_t* OverlayBytes(uint32_t address) {
    if (gTestImage != nullptr) {
        // The subtraction wraps for an address below the link address, so the comparison in the
        // next line has to go with the size check.
        uint32_t offset = address - kLinkAddress_fragment79;
        return address >= kLinkAddress_fragment79 && offset < gTestImageSize ? gTestImage + offset : nullptr;
    }
    uint32_t rom = kLinkRange_fragment79[0];
    if (rom == 0 || fragment_slot_rom(((kLinkAddress_fragment79 >> 20) & 0xFF) - 16) != rom) return nullptr;
    void* pointer = lift_pointer(address);
    // An address that comes back null or unchanged has no host memory behind it and counts as not
    // loaded.
    if (pointer == nullptr || reinterpret_cast<uintptr_t>(pointer) == address) return nullptr;
    return static_cast<const uint8_t*>(pointer);
}

// Any one of these bits means the fighter's action this turn was fixed by an earlier one.
// Battle_ResolveChosenMoves uses this to decide whether calledMove may be cleared.
bool LockedIntoAction(const BattleFighter* fighter) {
    return (fighter->substatus16 & kSub16Recharge) != 0 ||
           (fighter->substatus15 & (kSub15Storing | kSub15Rampaging | kSub15Charging)) != 0 ||
           (fighter->substatus13 & kSub13Rolling) != 0;
}

// The first 0 ends the move list, so a move stored behind a gap is not found and looking for move
// 0 gives -1.
int32_t FirstSlotOf(const BattleFighter* fighter, int32_t move) {
    for (int32_t slot = 0; slot < 4 && fighter->moves[slot] != 0; slot++) {
        if (fighter->moves[slot] == move) return slot;
    }
    return -1;
}

}  // namespace

// Entry n of a table of big-endian console addresses in the overlay (0 when not loaded).
static uint32_t OverlayWord(uint32_t table, int32_t n) {
    const uint8_t* entry = OverlayBytes(table + uint32_t(n) * 4);
    if (entry == nullptr) return 0;
    return uint32_t(entry[0]) << 24 | uint32_t(entry[1]) << 16 | uint32_t(entry[2]) << 8 | entry[3];
}

const uint8_t* Battle_OverlayBytes(uint32_t address) { return OverlayBytes(address); }

void Battle_SetOverlayImageForTests(const uint8_t* image, uint32_t size) {
    gTestImage = image;
    gTestImageSize = size;
}

const uint8_t* Battle_GetEffectScript(int32_t effect) {
    if (effect < 0 || effect >= kEffectScriptCount) return nullptr;
    uint32_t address = OverlayWord(kEffectScriptTable, effect);
    return address != 0 ? OverlayBytes(address) : nullptr;
}

// A result of 0 or the unchanged console address means there is no host function, and calling it
// would jump to a console address. The caller gets null and ends the script instead.
BattleCommandHandler Battle_GetCommandHandler(int32_t command) {
    if (command < 0 || command >= kCommandHandlerCount) return nullptr;
    uint32_t address = OverlayWord(kCommandHandlerTable, command);
    if (address == 0) return nullptr;
    uint64_t resolved = fragment_resolve_code(address);
    if (resolved == 0 || resolved == address) return nullptr;
    return reinterpret_cast<BattleCommandHandler>(resolved);
}

void Battle_RunScript() { Battle_RunScriptWith(Battle_GetCommandHandler); }

void Battle_RunScriptWith(BattleCommandHandler (*lookup)(int32_t command)) {
    BattleMoveState& state = gBattleMove;
    // A handler that jumps back or restarts leaves the position one before the next command; a
    // skip that found no command leaves it on the end mark, which ends the script. At most the
    // commands up to position 26 run.
    for (state.scriptPos = 0; state.scriptPos < kBattleScriptMaxCommands; state.scriptPos++) {
        // The limit is on the position, not on the number of commands run, so a handler that keeps
        // jumping back can run more than 27 commands.
        uint8_t command = state.script[state.scriptPos];
        if (command >= 254) return;
        BattleCommandHandler handler = lookup(command);
        if (handler == nullptr) {
            std::fprintf(stderr, "[battle] command %d has no handler\n", command);
            return;
        }
        handler();
        // Without this check the loop's increment would step past the end mark a skip stopped on.
        // The lower bound matters because a restart leaves the position at -1, which the increment
        // turns into 0.
        if (state.scriptPos >= 0 && state.scriptPos < kBattleScriptLength &&
            state.script[state.scriptPos] == kBattleScriptEnd) {
            return;
        }
    }
}

void Battle_CopyScript(const uint8_t* source) {
    // Everything behind the copied part reads as end marks, so nothing of the previous, longer
    // script can run. A source with no 255 in its first 30 bytes fills the buffer without an end
    // mark, and the driver's position limit then stops it.
    std::memset(gBattleMove.script, kBattleScriptEnd, sizeof gBattleMove.script);
    if (source == nullptr) return;
    for (int32_t i = 0; i < kBattleScriptLength; i++) {
        gBattleMove.script[i] = source[i];
        if (source[i] == kBattleScriptEnd) break;
    }
}

// Replaces the move and its script but leaves scriptPos alone. A handler that loads another move
// in mid-script also has to restart the script, or the run goes on from the old position in the
// new bytes.
void Battle_LoadMove(int32_t move) {
    BattleMoveState& state = gBattleMove;
    if (const auto execute = Battle_GetTraceHooks().execute) execute(uint32_t(move));
    state.moveId = uint8_t(move);
    // Slot 0 stands when the attacker does not have the move among its own, so moveSlot alone does
    // not prove that it knows the move.
    state.moveSlot = 0;
    state.moveType = uint8_t(Move_GetType(move));
    state.movePower = uint8_t(Move_GetPower(move));
    state.moveAccuracy = uint8_t(Move_GetAccuracy(move));
    state.moveEffect = uint8_t(Move_GetEffect(move));
    Msg_SetStringVar(29, Move_GetName(move));
    int32_t slot = FirstSlotOf(gBattle.fighter[state.attacker & 1], state.moveId);
    if (slot >= 0) state.moveSlot = uint8_t(slot);
    Battle_CopyScript(Battle_GetEffectScript(state.moveEffect));
}

void Battle_LoadChosenMove() {
    BattleFighter* fighter = gBattle.fighter[gBattleMove.attacker & 1];
    fighter->moveInUse = gBattle.team[gBattleMove.attacker & 1]->chosenMove;
    int32_t slot = FirstSlotOf(fighter, fighter->moveInUse);
    // A move outside the fighter's list leaves the fighter's moveSlot as it was, while
    // Battle_LoadMove sets the move state's own slot to 0.
    if (slot >= 0) fighter->moveSlot = uint8_t(slot);
    Battle_LoadMove(fighter->moveInUse);
}

void Battle_ResolveChosenMoves() {
    for (int32_t side = 0; side < 2; side++) {
        BattleTeamFields* team = gBattle.team[side];
        BattleFighter* fighter = gBattle.fighter[side];
        // Command 255 keeps the chosenMove already stored, and the chain rules below still run on
        // it. Commands 4 to 254 store move 0.
        if (team->command != 255) {
            uint8_t move = 0;
            if (team->command < 4) {
                // The order decides: a forced repeat wins over storing, and both skip the PP
                // check, so a locked fighter goes on with an empty slot.
                if (fighter->substatus17 & kSub17ForcedRepeat) {
                    move = fighter->lastMoveUsed;
                } else if (fighter->substatus15 & kSub15Storing) {
                    // Only the low six bits are tested, so a PP byte of 0xC0 counts as empty and
                    // gives move 165, while 0xC5 counts as 5 left.
                    move = 117;
                } else if ((fighter->pp[team->command] & 0x3F) != 0) {
                    move = fighter->moves[team->command];
                } else {
                    move = 165;
                }
            }
            team->chosenMove = move;
        }
        // A fighter in the middle of a locked action keeps the mark BattleCmd_RestartScript set;
        // for the others it lasts until this point of the next turn.
        if (!LockedIntoAction(fighter)) fighter->calledMove = 0;
        int32_t effect = Move_GetEffect(team->chosenMove);
        // Each running chain survives only if this turn's effect belongs to it: 119 keeps
        // chainCount, 81 the anger bit and count, 111 and 116 guardChain. Everything else is
        // reset, so choosing effect 81 still clears chainCount and guardChain.
        if (effect == 119) {
            fighter->substatus16 &= uint8_t(~kSub16Anger);
            fighter->angerCount = 0;
            fighter->guardChain = 0;
        } else {
            fighter->chainCount = 0;
            if (effect != 81) {
                fighter->substatus16 &= uint8_t(~kSub16Anger);
                fighter->angerCount = 0;
            }
            if (effect != 111 && effect != 116) fighter->guardChain = 0;
        }
        Announcer_NoteChosenMove(side, team->command != 255 ? team->chosenMove : -1);
    }
}

// Starts at the current position and stops on the command found. The driver's increment then moves
// past it, so the command searched for does not run itself; the one behind it does.
void Battle_SkipToCommand(uint8_t command) {
    int32_t& pos = gBattleMove.scriptPos;
    while (pos < kBattleScriptLength - 1 && gBattleMove.script[pos] != kBattleScriptEnd &&
           gBattleMove.script[pos] != command) {
        pos++;
    }
}

// Leaves the position one before the match so that the driver's increment lands on it: a match at
// 5 stores 4 and command 5 runs next. The search includes the current position.
void Battle_JumpBackToCommand(uint8_t command) {
    int32_t pos = gBattleMove.scriptPos < kBattleScriptLength ? gBattleMove.scriptPos : kBattleScriptLength - 1;
    for (; pos >= 1; pos--) {
        if (gBattleMove.script[pos] == command) {
            gBattleMove.scriptPos = pos - 1;
            return;
        }
    }
    // Position 0 is not compared, because a match there and no match at all both restart from the
    // first command.
    gBattleMove.scriptPos = -1;
}

// Overwrites the three bytes behind the running command and leaves that command itself alone. The
// driver reads the first of them next and stops; near the buffer's end, from position 28, only
// byte 29 is written.
void Battle_EndScript() {
    for (int32_t i = gBattleMove.scriptPos + 1; i <= gBattleMove.scriptPos + 3; i++) {
        if (i >= 0 && i < kBattleScriptLength) gBattleMove.script[i] = kBattleScriptEnd;
    }
}

void BattleCmd_RestartScript() {
    gBattle.fighter[gBattleMove.attacker & 1]->calledMove = 1;
    gBattleMove.scriptPos = -1;
}

void Battle_SeedRandomList(uint32_t seed) {
    Rand_SetSeed(seed << 16 | seed >> 16);
    for (uint8_t& byte : gBattleRandomBytes) {
        uint32_t r = Rand_Next();
        // Going through a signed value and adding 2^32 gives the unsigned number as a float. A
        // draw of 0x80000000 becomes 2147483648, then 0.5 x 255 = 127.5, stored as 127.
        float value = float(int32_t(r));
        if (value < 0.0f) value += 4294967296.0f;
        byte = uint8_t(value * (1.0f / 4294967296.0f) * 255.0f);
    }
}

uint8_t Battle_RandomByte() {
    if (gBattleMove.randomIndex < 10) return gBattleRandomBytes[gBattleMove.randomIndex++];
    // After ten draws each byte steps to 5 x byte + 1 modulo 256, so 7 becomes 36 and 51 becomes
    // 0. Byte 0 is handed out here, which is why the index goes on from 1.
    for (uint8_t& byte : gBattleRandomBytes) byte = uint8_t(5 * byte + 1);
    gBattleMove.randomIndex = 1;
    return gBattleRandomBytes[0];
}

uint8_t Battle_PeekRandomByte(int32_t n) { return n >= 0 && n < 10 ? gBattleRandomBytes[n] : 0; }

uint8_t Battle_GetRandomIndex() { return gBattleMove.randomIndex; }

int32_t Battle_ListContains(int32_t value, const uint8_t* list) {
    if (list == nullptr) return 0;
    // The list must end in 255, so 255 itself can never be found. The value is cut to its low byte
    // before comparing.
    for (; *list != 255; list++) {
        if (*list == uint8_t(value)) return 1;
    }
    return 0;
}

// Looks up the item's effect, not its id. With no overlay loaded the list is null and the answer
// is 0.
int32_t Battle_IsConsumedHeldEffect(int32_t item) {
    return Battle_ListContains(Item_GetEffect(item), OverlayBytes(kConsumedHeldEffects));
}

int32_t Battle_SwapNibbles(int32_t value) {
    // Bits above the low byte stay: 0x123A becomes 0x12A3.
    return (value & ~0xFF) | (value & 0x0F) << 4 | (value & 0xF0) >> 4;
}

int32_t Battle_IsSpecialMove(int32_t move) { return Move_GetType(move) >= 20 ? 1 : 0; }

// Without a critical hit the stages count. With one they count only when the attacker's stage is
// higher than the defender's: 9 against 8 gives 1, 7 against 7 gives 0.
int32_t Battle_UsesModifiedStats(int32_t special) {
    if (gBattleMove.critical == 0) return 1;
    int32_t attack_stage = special ? 3 : 0;
    int32_t defence_stage = special ? 4 : 1;
    const BattleFighter* attacker = gBattle.fighter[gBattleMove.attacker & 1];
    const BattleFighter* defender = gBattle.fighter[gBattleMove.defender & 1];
    return defender->statStages[defence_stage] < attacker->statStages[attack_stage] ? 1 : 0;
}

int32_t Battle_AttackerMovesFirst() { return gBattleMove.attacker == gBattleMove.firstMover ? 1 : 0; }

int32_t Battle_FighterHasType(int32_t side, int32_t type) {
    const BattleFighter* fighter = gBattle.fighter[side & 1];
    return fighter->type1 == type || fighter->type2 == type ? 1 : 0;
}

// Counts from 1 so that 0 can mean not found: a move in the first slot gives 1.
int32_t Battle_FindMoveSlot(int32_t side, int32_t move) { return FirstSlotOf(gBattle.fighter[side & 1], move) + 1; }

int32_t Battle_IsChargingEffect(int32_t move) {
    switch (Move_GetEffect(move)) {
        case 26: case 39: case 75: case 145: case 151: case 155: return 1;
        default: return 0;
    }
}

int32_t Battle_IsLockedIntoAction(int32_t side) { return LockedIntoAction(gBattle.fighter[side & 1]) ? 1 : 0; }

// Marks the move as cancelled and drops its damage, but does not touch the script, so the commands
// behind it still run unless something ends it.
void BattleCmd_CancelAction() {
    gBattleMove.moveCancelled = 1;
    gBattleMove.damage = 0;
}

int32_t Battle_FighterHasOtherMoveType(int32_t slot) {
    const BattleFighter* attacker = gBattle.fighter[gBattleMove.attacker & 1];
    if (slot < 0 || slot > 3 || attacker->moves[slot] == 0) return 0;
    int32_t type = Move_GetType(attacker->moves[slot]);
    // Type 19 never counts, even when the attacker has neither type in common with the move.
    return type != 19 && type != attacker->type1 && type != attacker->type2 ? 1 : 0;
}

int32_t Battle_IsTrainerSpeechArmed(int32_t side) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    // Both 0 and 255 in trainerSpeech mean that nothing is armed.
    return team->speechBlocked == 0 && team->trainerSpeech >= 1 && team->trainerSpeech <= 254 ? 1 : 0;
}

void Battle_LogFaint(int32_t side, int32_t member) {
    uint8_t* log = gBattle.setup->faintLog;
    // The member is in the low four bits and the side in bit 4, so member 3 of side 1 is 0x13.
    uint8_t entry = uint8_t((member & 15) | (side & 1) << 4);
    for (int32_t i = 0; i <= 10; i++) {
        if (log[i] == 0xFF) {
            log[i] = entry;
            return;
        }
    }
    // Once entries 0 to 10 are taken, each further faint overwrites the last one, so it holds the
    // latest. The log has to start out filled with 0xFF for the search to find free entries.
    log[11] = entry;
}
