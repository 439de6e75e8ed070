// Whether a move connects: the outright misses (shielding, out-of-reach turns, decoys against
// draining), the sure hits, the accuracy and evasion stages, the defender's accuracy item and the
// roll; the one-hit knock-out and the report of a missed or failed move with its crash damage.
// Battle thread only.
#pragma once

#include <cstdint>

void BattleCmd_CheckHit();
// moveAccuracy through the attacker's accuracy and the defender's evasion stage.
void Battle_ApplyAccuracyStagesToMove();
// The same on given values (1 when the defender is identified is the caller's to decide).
int32_t Battle_ApplyAccuracyStages(int32_t accuracy, int32_t accuracy_stage, int32_t evasion_stage);
void BattleCmd_OneHitKnockOut();
void BattleCmd_FailureText();
int32_t Battle_ConsumeMark();
int32_t Battle_IsShieldedBySemiInvulnerable();
int32_t Battle_IsWeatherSureHit();
