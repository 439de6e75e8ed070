// Held items in move execution.
#include "fragments/battle/rules/held_items.h"

#include "data/species.h"
#include "fragments/battle/state/knowledge_records.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"

namespace {

// The status bits a cure effect (10-15) acts on; 0 for any other effect.
uint8_t CuredBits(int32_t effect) {
    switch (effect) {
        case 10: return kStatusPoison;
        case 11: return kStatusFreeze;
        case 12: return kStatusBurn;
        case 13: return kStatusSleep;
        case 14: return kStatusParalysis;
        case 15: return kStatusAny;
        // No bits means the mask test in Battle_UseStatusCureItem fails, so items with other
        // effects are never used up there.
        default: return 0;
    }
}

}  // namespace

int32_t Battle_UseStatusCureItem(int32_t side) {
    side &= 1;
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    int32_t effect = Item_GetEffect(member->held_item);
    // A copy of the old status; the event below is chosen from it.
    uint8_t status = member->status;
    // Leaves before any record is written when the item does not match: a poison cure (effect 10)
    // does nothing for a burned member.
    if ((status & CuredBits(effect)) == 0) return 0;
    TurnRec_AddStatusChange(side, -1, 0);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(72);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    int32_t event = 86;
    // Freeze is tested before sleep; the other conditions share event 86.
    if (status & kStatusFreeze) {
        event = 44;
    } else if (status & kStatusSleep) {
        event = 29;
        BattleAi_ClearKnowledgeFlags(side, gBattle.team[side]->activeIndex, 32);
    }
    TurnRec_SetEvent(side, event);
    TurnRec_Next();
    // The whole status byte is cleared, not just the matching bit, and the poison counter and the
    // two sub-status bits that depend on it go with it.
    member->status = 0;
    fighter->badPoisonCount = 0;
    fighter->substatus17 &= uint8_t(~kSub17BadPoison);
    fighter->substatus13 &= uint8_t(~kSub13TroubledSleep);
    // Effect 15 also ends confusion, but confusion alone does not trigger this function, because
    // the test above looks at status. Battle_UseConfusionCureItem handles that case.
    if (effect == 15) fighter->substatus15 &= uint8_t(~kSub15Confused);
    // Has to follow the clearing of status, as paralysis and burn lower speed and attack.
    Battle_RecalcStats(fighter, 0);
    if (Battle_IsConsumedHeldEffect(member->held_item)) member->held_item = 0;
    return 1;
}

void Battle_UseConfusionCureItem(int32_t side) {
    side &= 1;
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    int32_t effect = Item_GetEffect(member->held_item);
    // Effect 15 cures confusion along with every status, effect 16 is accepted only here. Without
    // confusion the item is kept.
    if ((fighter->substatus15 & kSub15Confused) == 0 || (effect != 15 && effect != 16)) return;
    fighter->substatus15 &= uint8_t(~kSub15Confused);
    TurnRec_SetMessageSide(side, -1);
    Msg_SetStringVar(28, member->nickname);
    // The name is taken while the item is still held; held_item is zeroed at the end, here without
    // consulting the consumed list.
    Msg_SetStringVar(42, Item_GetName(member->held_item));
    TurnRec_AddMessage(95);
    TurnRec_SetEvent(side, 86);
    TurnRec_Next();
    member->held_item = 0;
}

void BattleCmd_HeldFlinch() {
    const BattleMoveState& state = gBattleMove;
    BattleFighter* defender = gBattle.fighter[state.defender & 1];
    // The item comes from the move state, not from the member. A failed move or a decoy in front
    // of the defender rules out the flinch.
    if (state.moveFailed != 0 || Item_GetEffect(state.attackerItem) != 75 || (defender->substatus16 & kSub16Decoy) != 0) {
        return;
    }
    // The item's parameter is a chance out of 256: with 30, rolls 0 to 29 succeed, and with 0 none
    // does.
    if (Battle_RandomByte() < Item_GetParam(state.attackerItem)) {
        // A flinching defender also loses its pending recharge.
        defender->substatus16 &= uint8_t(~kSub16Recharge);
        defender->substatus15 |= kSub15Flinched;
    }
}

void BattleCmd_TakeItem() {
    const BattleMoveState& state = gBattleMove;
    CreatureRecord* attacker = gBattle.member[state.attacker & 1];
    CreatureRecord* defender = gBattle.member[state.defender & 1];
    // Nothing is taken when the attacker already holds something, the defender holds nothing or
    // holds mail, or the move's added effect is blocked.
    if (attacker->held_item != 0 || defender->held_item == 0 || Item_IsMail(defender->held_item) ||
        state.effectBlocked != 0) {
        return;
    }
    // Copy first, then clear: the item exists once at the end, and the attacker's empty slot was
    // checked above, so nothing is overwritten.
    attacker->held_item = defender->held_item;
    defender->held_item = 0;
    TurnRec_SetMessageSidePrev(state.defender, -1);
    TurnRec_AddMessagePrev(45);
    TurnRec_SetFlagsPrev(32);
}
