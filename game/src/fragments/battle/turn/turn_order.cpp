// Turn order and the preparation of the sides' choices.
#include "fragments/battle/turn/turn_order.h"

#include <cstring>

#include "data/session.h"
#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// The table is a list of byte pairs, effect and priority, ended by an effect of 255.
constexpr uint32_t kPriorityTable = 0x8418545C;
constexpr int32_t kMoveAlwaysLast = 233;
constexpr int32_t kEffectQuickItem = 74;

bool Switching(int32_t side) {
    uint8_t command = gBattle.team[side]->command;
    // Commands 4 to 254 are switches; 255 is the value a side holds before it has chosen.
    return command >= 4 && command <= 254;
}

// A fresh random byte below the member's item parameter, for an item of the quick effect.
bool QuickItemActs(int32_t side, int32_t effect) {
    // Tested before the draw, so a side without such an item uses up no random byte and the
    // sequence stays the same for what follows.
    if (effect != kEffectQuickItem) return false;
    // The comparison is strict: a parameter of 60 succeeds for 60 of the 256 byte values, and 0
    // never does.
    return Battle_RandomByte() < Item_GetParam(gBattle.member[side]->held_item);
}

bool FighterFree(const BattleFighter* fighter) {
    return (fighter->substatus16 & kSub16Recharge) == 0 &&
           (fighter->substatus15 & (kSub15Rampaging | kSub15Charging)) == 0 && (fighter->substatus13 & kSub13Rolling) == 0;
}

void ApplyCrossSwitchRule() {
    for (BattleTeamFields* team : gBattle.team) {
        // The rule applies to a team with two controllers, except under rules index 5. The &&
        // binds before the ?:, so the whole condition picks 1 or 0.
        team->crossSwitchOnly = team->controllerCount == 2 && Session_GetRulesIndex() != 5 ? 1 : 0;
    }
}

}  // namespace

int32_t Battle_GetChosenPriority(int32_t side) {
    int32_t move = gBattle.team[side & 1]->chosenMove;
    // Priority 0 lies below the default of 1, so this move yields to any move missing from the
    // table.
    if (move == kMoveAlwaysLast) return 0;
    int32_t effect = Move_GetEffect(move);
    // Without the overlay's table the loop is skipped and the default of 1 applies. The bound of
    // 256 pairs stops the search even if no end mark is found.
    if (const uint8_t* table = Battle_OverlayBytes(kPriorityTable)) {
        for (int32_t i = 0; i < 256 && table[i * 2] != 255; i++) {
            if (table[i * 2] == effect) return table[i * 2 + 1];
        }
    }
    return 1;
}

int32_t Battle_ComparePriority() {
    int32_t first = Battle_GetChosenPriority(0);
    int32_t second = Battle_GetChosenPriority(1);
    // The result is 0 for a tie, otherwise the winning side plus 1, which is the same code
    // Battle_DecideOrder returns.
    return first == second ? 0 : first > second ? 1 : 2;
}

int32_t Battle_CompareSpeed() {
    BattleHooks_ReaderNoteSpeedCompare();
    uint16_t speed0 = gBattle.fighter[0]->stats[2];
    uint16_t speed1 = gBattle.fighter[1]->stats[2];
    if (speed0 != speed1) return speed0 > speed1 ? 1 : 2;
    // Only equal speeds draw a byte, and 128 of its 256 values go to each side.
    return Battle_RandomByte() < 0x80 ? 1 : 2;
}

int32_t Battle_DecideOrder() {
    // Switches are settled before priority, items and speed, so a switching side goes ahead of any
    // move. This path draws no random byte here.
    if (Switching(0)) return Switching(1) ? 5 : 3;
    if (Switching(1)) return 4;
    int32_t priority = Battle_ComparePriority();
    if (priority != 0) return priority;
    int32_t effect0 = Item_GetEffect(gBattle.member[0]->held_item);
    int32_t effect1 = Item_GetEffect(gBattle.member[1]->held_item);
    // The coin decides whose item is tried first, so that neither side is favoured when both hold
    // one: with parameters of 60 each, the second gets its try only when the first one's 60 in 256
    // fails. The byte is drawn even if nobody holds such an item, so moving this line shifts all
    // later draws.
    if (Battle_RandomByte() & 1) {
        if (QuickItemActs(0, effect0)) return 1;
        if (QuickItemActs(1, effect1)) return 2;
    } else {
        if (QuickItemActs(1, effect1)) return 2;
        if (QuickItemActs(0, effect0)) return 1;
    }
    return Battle_CompareSpeed();
}

int32_t Battle_PrepareChoice(int32_t side) {
    side &= 1;
    if (side == 0) {
        if (const auto command = Battle_GetTraceHooks().command) command();
    }
    BattleHooks_CheatNoStatus(side);
    BattleFighter* fighter = gBattle.fighter[side];
    gBattle.team[side]->command = 255;
    // While the fighter must recharge, the flinch flag is left standing; Battle_IsChoiceFree
    // clears it in every case.
    if ((fighter->substatus16 & kSub16Recharge) == 0) fighter->substatus15 &= uint8_t(~kSub15Flinched);
    // Mode 12 means the fighter is locked into what it is doing, and 1 that it may choose.
    int32_t mode = FighterFree(fighter) ? 1 : 12;
    // A locked or storing fighter breaks its run of repeated actions, so the counters start again
    // from 0.
    if (mode == 12 || (fighter->substatus15 & kSub15Storing) != 0) {
        fighter->chainCount = 0;
        fighter->guardChain = 0;
        fighter->angerCount = 0;
        fighter->substatus16 &= uint8_t(~kSub16Anger);
    }
    return mode;
}

int32_t Battle_IsChoiceFree(int32_t side) {
    BattleFighter* fighter = gBattle.fighter[side & 1];
    // Despite its name, this query changes the fighter: the flinch flag is gone afterwards,
    // whatever the answer.
    fighter->substatus15 &= uint8_t(~kSub15Flinched);
    return FighterFree(fighter) ? 1 : 0;
}

// This goes beyond the choice: side conditions, guards and screens are wiped too, so calling it in
// the middle of a battle would remove them.
void Battle_ClearChoice(int32_t side) {
    BattleTeamFields* team = gBattle.team[side & 1];
    team->command = 255;
    team->chosenMove = 0;
    team->actionCount = 0;
    team->sideConditions = 0;
    team->statusGuardTurns = 0;
    team->specialScreenTurns = 0;
    team->physicalScreenTurns = 0;
    team->switchedThisTurn = 0;
}

void Battle_SetCrossSwitchRules() { ApplyCrossSwitchRule(); }

void Battle_ResetForStart() {
    BattleSetupFields* setup = gBattle.setup;
    // Seeded from the replay record before anything draws, so the same seed yields the same random
    // sequence.
    Battle_SeedRandomList(gBattle.replay->seed);
    ApplyCrossSwitchRule();
    setup->weather = 0;
    setup->weatherTurns = 0;
    setup->outcome = 0;
    setup->openingFlag = 1;
    // Unused entries read 0xFF, which sets them apart from a logged value of 0x00.
    std::memset(setup->faintLog, 0xFF, sizeof setup->faintLog);
    for (int32_t side = 0; side < 2; side++) {
        Battle_ClearChoice(side);
        BattleFighter* fighter = gBattle.fighter[side];
        BattleFighter* other = gBattle.fighter[1 - side];
        fighter->lastMoveTaken = 0;
        fighter->lastMoveUsed = 0;
        fighter->substatus13 = fighter->substatus14 = fighter->substatus15 = 0;
        fighter->substatus16 = fighter->substatus17 = 0;
        fighter->multiHitLeft = fighter->confusionTurns = fighter->badPoisonCount = 0;
        fighter->disableTurns = fighter->repeatLockTurns = fighter->faintCountdown = 0;
        fighter->chainCount = fighter->guardChain = fighter->delayedTurns = 0;
        fighter->trapTurns = fighter->angerCount = fighter->disabledMove = fighter->shrunk = 0;
        other->lastMoveTaken = 0;
        other->trapTurns = 0;
        other->substatus17 &= 0x7F;
        // The HP at entry is the base for the HP lost when withdraw messages are graded.
        fighter->hpAtEntry = gBattle.member[side]->hp;
        // memset can fill the stages because each is a single byte; 7 is the neutral stage.
        std::memset(fighter->statStages, 7, sizeof fighter->statStages);
    }
    if (setup->demoFlag == 0) {
        for (int32_t side = 0; side < 2; side++) {
            // The active index travels as a float in the value field of an HP change entry.
            TurnRec_AddHpChange(side, 0, float(gBattle.team[side]->activeIndex), 4);
            Battle_AnnounceSendOut(side, 0, 0);
        }
    }
    // Done after the send-outs, so bit 7 does not carry over into the first turn if one of them
    // set it.
    gBattle.fighter[0]->substatus13 &= 0x7F;
    gBattle.fighter[1]->substatus13 &= 0x7F;
}
