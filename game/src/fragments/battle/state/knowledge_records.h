// What the battle has revealed to the computer player of each side's members: the records, built at
// the battle's start by the computer player (ai/), noted by the battle thread's rules as moves are
// used and fighters loaded, and read by the decision. Battle thread and main thread, never at once.
#pragma once

#include <cstdint>

// What the battle has revealed of a member (one per team member of each side).
struct AiKnowledgeEntry {
    uint8_t flags;  // bit 1 moves known, bit 2 seen using effect 89, bit 3 effect 144, bit 4 effect 98, bit 5 see the act chance
    uint8_t moves[4];  // 255 not seen
    uint8_t usedAgainst[6];
    uint8_t item;  // 0 none, 255 holds one not yet seen
    uint8_t friendship;
    uint8_t sleepTurns;
    uint16_t stats[5];
};

struct AiKnowledgeSide {
    uint8_t flags;  // bit 0 the first-move rule was used for the fighter in play
    uint8_t pad2;
    uint8_t seenMoves[4];
    uint8_t pad7;
    uint16_t stats[5];  // the fighter in play's estimates after its stages
    AiKnowledgeEntry entry[12];
};

AiKnowledgeSide* BattleAi_GetKnowledge(int32_t side);
AiKnowledgeEntry* BattleAi_GetKnowledgeEntry(int32_t side, int32_t member);
void BattleAi_CopySeenMoves(int32_t side);
void BattleAi_NoteMoveSlotUsed(int32_t side, int32_t slot);
void BattleAi_NoteMoveUse(int32_t side, int32_t move);
// A fighter was loaded: the side's header flag bit 0 cleared, the member's seen moves copied.
void BattleAi_NoteFighterLoaded(int32_t side, int32_t member);
void BattleAi_SetKnowledgeFlags(int32_t side, int32_t member, int32_t bits);
void BattleAi_ClearKnowledgeFlags(int32_t side, int32_t member, int32_t bits);
bool BattleAi_TestKnowledgeFlags(int32_t side, int32_t member, int32_t bits);
void BattleAi_SetSideKnowledgeFlags(int32_t side, int32_t bits);
bool BattleAi_TestSideKnowledgeFlags(int32_t side, int32_t bits);
void BattleAi_ClearSideKnowledgeFlags(int32_t side, int32_t bits);
int32_t BattleAi_GetMoveUsedAgainst(int32_t side, int32_t member, int32_t opposing);
