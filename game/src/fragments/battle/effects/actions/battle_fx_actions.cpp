// Fighter actions: the switch, the runner, the turn event's action and the per-side starters.
#include "fragments/battle/effects/actions/battle_fx_actions.h"

#include <cstdio>

#include "fragments/battle/base/overlay_variables.h"
#include "host/address/link_tables.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_trace.h"
#include "graphics/vectors.h"
#include "sound/game_sound.h"
#include "fragments/battle/base/battle_hooks.h"

// Turns action numbers into lists of routines that run on a fighter each time its action is run.
// Binding builds the table from routine addresses, setting an action copies one row into the
// fighter's own slots, and the runner calls those slots in order and counts the frame. The table
// must be bound first, since until then setting an action does nothing. The slot index is shared
// with the routines, so one of them can change which slot runs next.
FxActionTable gBattleFxActions{};
int32_t gBattleFxSlotIndex = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxSlotIndex);
int32_t gBattleFxCurveSet = 0;
BATTLE_OVERLAY_VARIABLE(gBattleFxCurveSet);

namespace {

// Storage behind gBattleFxActions.rows. Fighters hold copies of a row, so binding again doesn't
// change the slots they already have.
FxActionRow gBoundRows[kFxActionCount];
int32_t gUnresolvedSlots = 0;

int32_t SideOf(BattleFxFighter* fighter) { return Battle_IsOpponentSide(fighter); }

bool IsSide0(BattleFxFighter* fighter) { return fighter == &gBattleScene.fighters[0]; }

void SetSideAction(int32_t side, int32_t action) { BattleFx_SetFighterAction(Battle_GetFighterByFlag(side), action); }

// Action 34 or 24 for side 0's fighter by the loaded curve set; the same pair for event 101 is 33
// or 26.
int32_t ByCurveSet(int32_t set5, int32_t otherwise) { return gBattleFxCurveSet == 5 ? set5 : otherwise; }

}  // namespace

void BattleFx_IdleSlot(BattleFxFighter*) {}

// Returns the number of rows bound after the clamp. Null rows or a count of 0 or less empty the
// table, and later action changes are then ignored.
int32_t BattleFx_BindActionRows(const uint8_t* rows, int32_t count) {
    gUnresolvedSlots = 0;
    if (rows == nullptr || count <= 0) {
        gBattleFxActions = FxActionTable{};
        return 0;
    }
    if (count > kFxActionCount) count = kFxActionCount;
    for (int32_t r = 0; r < count; r++) {
        for (int32_t i = 0; i < kFxActionSlots; i++) {
            // Addresses are four bytes, high byte first, with a row's slots side by side: 80 12 34
            // 56 reads as 0x80123456.
            const uint8_t* p = rows + (r * kFxActionSlots + i) * 4;
            const uint32_t address = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            FighterSlot slot = BattleFx_IdleSlot;
            // A zero address is an empty slot: it idles and isn't counted as unresolved.
            if (address != 0) {
                if (LinkFunction found = lift_find_function(address)) {
                    // The cast checks nothing, so the rows must name only routines that take a
                    // single fighter.
                    slot = reinterpret_cast<FighterSlot>(found);
                } else {
                    std::fprintf(stderr, "[battlefx] action %d slot %d: 0x%08X names no routine; it idles\n", r, i,
                                 address);
                    gUnresolvedSlots++;
                }
            }
            gBoundRows[r][i] = slot;
        }
    }
    gBattleFxActions = FxActionTable{gBoundRows, count};
    return count;
}

int32_t BattleFx_UnresolvedActionSlots() { return gUnresolvedSlots; }

// Tells the trace and reader hooks about the action before copying its row; BattleFx_CopyAction
// alone changes the slots without telling them.
void BattleFx_SetFighterAction(BattleFxFighter* fighter, int32_t action) {
    if (action < 0 || gBattleFxActions.rows == nullptr || action >= gBattleFxActions.count) return;
    if (action <= 15) {
        const BattleTraceHooks& trace = Battle_GetTraceHooks();
        if (action == 2 && trace.presentBegin != nullptr) trace.presentBegin(IsSide0(fighter));
        if (action == 2 || action == 6 || action == 7 || action == 8 || action == 13 || action == 15) {
            const BattleTurnRecord* record = gBattleScene.record;
            BattleHooks_ReaderMoveShown(SideOf(fighter), record != nullptr ? record->moveId : 0);
        }
    }
    BattleFx_CopyAction(fighter, action);
}

// Leaves actionFrame and the slot index alone. If a slot routine calls this, the runner goes on at
// the next index in the new row.
void BattleFx_CopyAction(BattleFxFighter* fighter, int32_t action) {
    if (action < 0 || gBattleFxActions.rows == nullptr || action >= gBattleFxActions.count) return;
    const FxActionRow& row = gBattleFxActions.rows[action];
    for (int32_t i = 0; i < kFxActionSlots; i++) fighter->slots[i] = row[i] != nullptr ? row[i] : BattleFx_IdleSlot;
}

void BattleFx_RunFighterAction(BattleFxFighter* fighter) {
    gBattleFxSlotIndex = 0;
    int32_t i;
    do {
        FighterSlot slot = fighter->slots[gBattleFxSlotIndex];
        (slot != nullptr ? slot : BattleFx_IdleSlot)(fighter);
        // Read back after the call because the routine may have changed it. Writing 3 makes slot 4
        // run next, and writing -1 starts again at slot 0. Writing the last slot's index or more,
        // or less than -1, ends the run.
        i = gBattleFxSlotIndex;
        gBattleFxSlotIndex = i + 1;
    } while (i < kFxActionSlots - 1 && i >= -1);
    fighter->actionFrame = int16_t(fighter->actionFrame + 1);
}

// The move matters only for event 0. Both -1 and -2 are refused by BattleFx_SetFighterAction, so
// the fighter keeps its current slots.
int32_t BattleFx_ActionForEvent(BattleFxFighter* fighter, int32_t event, int32_t move) {
    if (event == 0) {
        switch (move) {
            case 91: return 15;
            case 144: return 13;
            case 164: return 11;
            case 251: return 22;
            // Reached after the special moves, so move 90 gives 2 while 91 gave 15; move 0 and
            // moves above 251 give -1.
            default: return move >= 1 && move <= 250 ? 2 : -1;
        }
    }
    if (event == 1) return 16;
    if ((event >= 2 && event <= 5) || (event >= 7 && event <= 9) || event == 44) return 17;
    if ((event >= 10 && event <= 21) || event == 59 || event == 75) return 4;
    if (event >= 22 && event <= 25) return 8;
    switch (event) {
        case 26: return 6;
        case 27: return 7;
        case 28: return 5;
        case 29: return 19;
        case 30: case 31: case 32: return 18;
        case 33: case 35: case 36: return 12;
        // Only side 0's fighter depends on the loaded curve set; the other side gets 24 whatever
        // is loaded.
        case 34: return IsSide0(fighter) ? ByCurveSet(34, 24) : 24;
        case 37: return 3;
        case 38: return 20;
        case 39: return 21;
        case 40: return 23;
        case 41: case 42: case 43: case 56: case 57: case 58: return 12;
        case 45: case 46: case 47: return 25;
        case 48: case 49: case 50: case 51: case 52: case 53: case 54: return 28;
        case 55: return 32;
        case 90: case 91: return -2;
        case 101: return IsSide0(fighter) ? ByCurveSet(33, 26) : 26;
        case 102: return 29;
        case 103: return 30;
        default: break;
    }
    if ((event >= 92 && event <= 100) || event == 104 || event == 105) return -2;
    // Events up to 105 that nothing above matched, such as 6 or 60, fall back to action 9.
    return event <= 105 ? 9 : -1;
}

// Stops the fighter's action by making every slot idle; actionFrame keeps its value and still
// counts up when the runner is called.
void BattleFx_SetAllSlots(BattleFxFighter* fighter) {
    for (FighterSlot& slot : fighter->slots) slot = BattleFx_IdleSlot;
}


// These starters go through BattleFx_SetFighterAction, so actions 2, 6, 7, 8, 13 and 15 also
// report the shown move.
void BattleFx_ActionSide2(int32_t side) { SetSideAction(side, 2); }
void BattleFx_ActionSide3(int32_t side) { SetSideAction(side, 3); }
void BattleFx_ActionSide4(int32_t side) { SetSideAction(side, 4); }
void BattleFx_ActionSide5(int32_t side) { SetSideAction(side, 5); }
void BattleFx_ActionSide6(int32_t side) { SetSideAction(side, 6); }
void BattleFx_ActionSide7(int32_t side) { SetSideAction(side, 7); }
void BattleFx_ActionSide8(int32_t side) { SetSideAction(side, 8); }
void BattleFx_ActionSide9(int32_t side) { SetSideAction(side, 9); }
void BattleFx_ActionSide11(int32_t side) { SetSideAction(side, 11); }
void BattleFx_ActionSide12(int32_t side) { SetSideAction(side, 12); }
void BattleFx_ActionSide13(int32_t side) { SetSideAction(side, 13); }
void BattleFx_ActionSide15(int32_t side) { SetSideAction(side, 15); }
void BattleFx_ActionSide16(int32_t side) { SetSideAction(side, 16); }
void BattleFx_ActionSide17(int32_t side) { SetSideAction(side, 17); }
void BattleFx_ActionSide18(int32_t side) { SetSideAction(side, 18); }
void BattleFx_ActionSide19(int32_t side) { SetSideAction(side, 19); }
void BattleFx_ActionSide20(int32_t side) { SetSideAction(side, 20); }
void BattleFx_ActionSide21(int32_t side) { SetSideAction(side, 21); }
void BattleFx_ActionSide22(int32_t side) { SetSideAction(side, 22); }
void BattleFx_ActionSide23(int32_t side) { SetSideAction(side, 23); }
void BattleFx_ActionSide25(int32_t side) { SetSideAction(side, 25); }
void BattleFx_ActionSide28(int32_t side) { SetSideAction(side, 28); }

// Makes the same choice as event 34 in BattleFx_ActionForEvent, so a change to one needs the other
// to match.
void BattleFx_ActionIdleByCurveSet(int32_t side) {
    BattleFx_SetFighterAction(Battle_GetFighterByFlag(side), side == 0 ? ByCurveSet(34, 24) : 24);
}
