// HP changes: a hit's damage through the decoy and the survival rules (bracing, the held survival
// item, the leave-one-HP command) with the stored damage, draining, recoil, the entry hazard, the
// user's own knock-out, the bond's knock-out and the anger counter. Battle thread only.
#pragma once

#include <cstdint>

void BattleCmd_ApplyDamage();
void BattleCmd_LeaveOneHp();
void BattleCmd_StoreDamageTaken();
// HP -= min(HP, amount) unless the Infinite HP cheat cancels it; what was taken.
int32_t Battle_TakeHp(int32_t side, int32_t amount);
// HP += min(amount, maxHp - HP); what was healed.
int32_t Battle_RestoreHp(int32_t side, int32_t amount);
// min(HP, maxHp >> shift) and min(maxHp >> shift, maxHp - HP).
int32_t Battle_HpFraction(int32_t side, int32_t shift);
int32_t Battle_HealAmount(int32_t side, int32_t shift);
void BattleCmd_DrainHalf();
void BattleCmd_DrainHalfSleeping();
void BattleCmd_Recoil();
void Battle_EntryHazardDamage(int32_t side);
void BattleCmd_UserFaints();
void BattleCmd_CheckDefenderFainted();
void BattleCmd_BuildAnger();
