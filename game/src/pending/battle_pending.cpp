// The battle rules not built yet: answers that keep a battle going without them. Every move acts,
// nothing happens at the end of a turn, the first faint ends the battle, a switch sends in the
// chosen member and the computer plans move slot 0.
#include "fragments/battle/battle_records.h"
#include "fragments/battle/battle_setup.h"
#include "fragments/battle/battle_thread.h"
#include "fragments/battle/move_state.h"
#include "fragments/battle/turn_records.h"
#include "pending/pending.h"

void Battle_AnnounceSendOut(int32_t, int32_t, int32_t) { TurnRec_Next(); }

int32_t Battle_ApplyResidualDamage(int32_t side) { return gBattle.member[side & 1]->hp != 0 ? 1 : 0; }

void Battle_HandleFaint(int32_t stays) { Battle_Finish(uint8_t(stays & 1)); }

void Battle_WithdrawFighter(int32_t) {}

void Battle_SendInChosen(int32_t side) {
    side &= 1;
    BattleTeamFields* team = gBattle.team[side];
    if (team->command < 4 || team->command - 4 >= team->broughtCount) return;
    team->activeIndex = uint8_t(team->command - 4);
    gBattle.member[side] = &team->members[team->activeIndex];
    BattleFighter_Init(gBattle.fighter[side], gBattle.member[side]);
    TurnRec_AddHpChange(side, 0, float(team->activeIndex), 4);
    Battle_AnnounceSendOut(side, 0, 0);
}

void Battle_RunEndOfTurn() {}

void BattleAi_Reset() {}

void BattleAi_Decide(int32_t side) {
    gBattle.input[side & 1].plannedMenu = 0x20;
    gBattle.input[side & 1].plannedChoice = 0x00;
}

void DemoTeams_Build(void*, int32_t) {}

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
