// The battle parts not built yet: the computer plans move slot 0, and the computer player's
// knowledge is kept but read by nothing.
#include "fragments/battle/battle_records.h"
#include "pending/pending.h"

void BattleAi_Reset() {}

void BattleAi_Decide(int32_t side) {
    gBattle.input[side & 1].plannedMenu = 0x20;
    gBattle.input[side & 1].plannedChoice = 0x00;
}

// The knowledge the rules note: kept per member, read by nothing yet.
namespace {
AiKnowledgeEntry gKnowledge[2][12];
}

AiKnowledgeEntry* BattleAi_GetKnowledgeEntry(int32_t side, int32_t member) {
    return &gKnowledge[side & 1][member >= 0 && member < 12 ? member : 0];
}

void BattleAi_ClearKnowledgeFlags(int32_t side, int32_t member, int32_t bits) {
    BattleAi_GetKnowledgeEntry(side, member)->flags &= uint8_t(~bits);
}

void BattleAi_NoteMoveSlotUsed(int32_t, int32_t) {}

void BattleAi_NoteFighterLoaded(int32_t, int32_t) {}
