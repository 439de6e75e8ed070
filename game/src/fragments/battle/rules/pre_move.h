// The checks before a side's move (recharge, sleep, freeze, flinch, disable, confusion with its
// self-hit, infatuation, the disabled move, paralysis), the move's announcement and the PP it
// spends. Battle thread only.
#pragma once

#include <cstdint>

// Sets moveCancelled when the attacker does not act this turn.
void Battle_CheckCanAct();
void Battle_ConfusionSelfHit();
void BattleCmd_SetupSelfHit();
// Rolling, storing energy, rampage and charging cleared (and the out-of-reach bits after moves 91
// and 19), the chain count too.
void Battle_ResetLockedAction(int32_t side);
void BattleCmd_AnnounceMove();
void BattleCmd_DeductPP();
