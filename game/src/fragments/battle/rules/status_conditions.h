// Status conditions: the secondary statuses of a damaging hit (silent when they fail, reported
// into the hit's record), the status moves (every failure reported), the mark, the hold, troubled
// sleep, the thaw and the team cure. Battle thread only.
#pragma once

#include <cstdint>

void BattleCmd_PoisonTarget();
void BattleCmd_BurnTarget();
void BattleCmd_FreezeTarget();
void BattleCmd_ParalyzeTarget();
void BattleCmd_ConfuseTarget();
void BattleCmd_FlinchTarget();
void BattleCmd_SleepMove();
void BattleCmd_PoisonMove();
void BattleCmd_ParalyzeMove();
void BattleCmd_ConfuseMove();
void BattleCmd_MarkTarget();
void BattleCmd_HoldFoe();
void BattleCmd_TroubledSleep();
void BattleCmd_ThawTarget();
void BattleCmd_HealPartyStatus();
// 1 when a member of the side with HP (of those brought) has one of the status bits.
int32_t Battle_TeamHasStatus(int32_t side, int32_t bits);
void Battle_ClearInfatuation();
