// Residual damage after a fighter's action and the end of a turn: every timed condition of both
// sides counted down in a fixed order, weather and held items, with faint checks between the
// damaging steps. Battle thread only.
//
// The end of a turn runs twelve steps.
#pragma once

#include <cstdint>

// Poison or burn, seeding, troubled sleep and the hex; 1 while the member keeps HP.
int32_t Battle_ApplyResidualDamage(int32_t side);
void Battle_RunEndOfTurn();
void Battle_EndTurnDelayedMove();
void Battle_EndTurnWeather();
void Battle_EndTurnTrap();
void Battle_EndTurnFaintCountdown();
void Battle_EndTurnHealItem();
void Battle_EndTurnPpItem();
void Battle_EndTurnThaw();
void Battle_EndTurnStatusGuard();
void Battle_EndTurnScreens();
void Battle_EndTurnHpItem();
void Battle_EndTurnRepeatLock();
