// Damage: the critical roll, the attacking and defending stats, the base formula, the same-type
// bonus, the condition factor and the type chart, the random spread, and the commands of fixed,
// special and returned damage. Every value lives in the move state. Battle thread only.
#pragma once

#include <cstdint>

void BattleCmd_CriticalRoll();
void BattleCmd_SelectDamageStats();
// The base formula into `damage` (also the confusion self-hit's and the low-HP power's).
void Battle_CalcDamage();
void BattleCmd_ApplyTypeModifiers();
void BattleCmd_RandomSpread();
void BattleCmd_FailKeepCrashDamage();
void BattleCmd_ClearCritical();
void BattleCmd_ShowEffectiveness();
void BattleCmd_SpecialDamage();
void BattleCmd_ReturnDoubleDamage();
void BattleCmd_HitCountMultiplier();
void BattleCmd_CountHit();
// The power of the low-HP table's first entry whose threshold (out of 48) reaches hp x 48 / maxHp;
// the last entry's when none does. A maximum HP of 0 counts as 1.
int32_t Battle_LowHpPower(int32_t hp, int32_t max_hp);
int32_t Battle_DvPower(uint16_t dvs);
int32_t Battle_DvType(uint16_t dvs);
// The overlay's condition factor of a (condition, move type) pair on a nonzero damage: the first
// matching row's tenths, at least 1.
void Battle_ApplyConditionFactor(int32_t* damage, uint8_t condition, uint8_t move_type);
