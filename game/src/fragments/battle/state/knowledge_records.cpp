// The knowledge records of both sides and the battle thread's notes into them.
#include "fragments/battle/state/knowledge_records.h"

#include <cstring>

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"

namespace {

// Keeps, for each side, what has been noted of its members: moves by slot, flags, and the last
// remembered move used against each opposing slot. Notes about moves go to the entry of the side's
// active member, so activeIndex must already be right when one is made. The side-level seenMoves
// repeats the active entry's moves and is recopied when a fighter is loaded. Side and member
// numbers are brought into range on access.
AiKnowledgeSide gKnowledge[2];
BATTLE_OVERLAY_VARIABLE(gKnowledge);

int32_t Side(int32_t side) { return side & 1; }
// A member outside 0-11 falls back to entry 0, so a wrong index reads and writes that entry.
int32_t Member(int32_t member) { return member >= 0 && member < 12 ? member : 0; }

// Moves whose use is not remembered as the one used against the opponent.
bool NotRemembered(int32_t move) {
    if (Move_GetPower(move) == 0) return true;
    switch (Move_GetEffect(move)) {
        case 3: case 7: case 8: case 26: case 38: case 89: case 144: case 148: case 154:
            return true;
        default:
            return false;
    }
}

}  // namespace

AiKnowledgeSide* BattleAi_GetKnowledge(int32_t side) { return &gKnowledge[Side(side)]; }

AiKnowledgeEntry* BattleAi_GetKnowledgeEntry(int32_t side, int32_t member) {
    return &gKnowledge[Side(side)].entry[Member(member)];
}

void BattleAi_CopySeenMoves(int32_t side) {
    side = Side(side);
    std::memcpy(gKnowledge[side].seenMoves, BattleAi_GetKnowledgeEntry(side, gBattle.team[side]->activeIndex)->moves, 4);
}

void BattleAi_NoteMoveSlotUsed(int32_t side, int32_t slot) {
    if (slot < 0 || slot > 3) return;
    side = Side(side);
    const BattleTeamFields& team = *gBattle.team[side];
    uint8_t move = team.fighter.moves[slot];
    // The move is written to both the entry and seenMoves, so the slot agrees in the two without a
    // fresh copy.
    BattleAi_GetKnowledgeEntry(side, team.activeIndex)->moves[slot] = move;
    gKnowledge[side].seenMoves[slot] = move;
    BattleAi_NoteMoveUse(side, move);
}

void BattleAi_NoteMoveUse(int32_t side, int32_t move) {
    side = Side(side);
    const BattleTeamFields& team = *gBattle.team[side];
    AiKnowledgeEntry& k = *BattleAi_GetKnowledgeEntry(side, team.activeIndex);
    // Flags come before the NotRemembered exit because effects 89 and 144 are on its list and
    // would otherwise not be flagged.
    switch (Move_GetEffect(move)) {
        case 89: k.flags |= 0x04; break;
        case 98: k.flags |= 0x10; break;
        case 144: k.flags |= 0x08; break;
        default: break;
    }
    if (NotRemembered(move)) return;
    // Opposing slots wrap by six, so an active index of 7 writes slot 1.
    k.usedAgainst[gBattle.team[1 - side]->activeIndex % 6] = uint8_t(move);
}

void BattleAi_NoteFighterLoaded(int32_t side, int32_t) {
    BattleAi_ClearSideKnowledgeFlags(side, 1);
    BattleAi_CopySeenMoves(side);
}

void BattleAi_SetKnowledgeFlags(int32_t side, int32_t member, int32_t bits) {
    BattleAi_GetKnowledgeEntry(side, member)->flags |= uint8_t(bits);
}
void BattleAi_ClearKnowledgeFlags(int32_t side, int32_t member, int32_t bits) {
    // The cast keeps the inverted mask to eight bits: clearing 32 ands the flags with 0xDF.
    BattleAi_GetKnowledgeEntry(side, member)->flags &= uint8_t(~bits);
}
bool BattleAi_TestKnowledgeFlags(int32_t side, int32_t member, int32_t bits) {
    return (BattleAi_GetKnowledgeEntry(side, member)->flags & bits) != 0;
}
void BattleAi_SetSideKnowledgeFlags(int32_t side, int32_t bits) { gKnowledge[Side(side)].flags |= uint8_t(bits); }
bool BattleAi_TestSideKnowledgeFlags(int32_t side, int32_t bits) { return (gKnowledge[Side(side)].flags & bits) != 0; }
void BattleAi_ClearSideKnowledgeFlags(int32_t side, int32_t bits) { gKnowledge[Side(side)].flags &= uint8_t(~bits); }

// An opposing slot outside 0-5 reads slot 0.
int32_t BattleAi_GetMoveUsedAgainst(int32_t side, int32_t member, int32_t opposing) {
    return BattleAi_GetKnowledgeEntry(side, member)->usedAgainst[opposing >= 0 && opposing < 6 ? opposing : 0];
}
