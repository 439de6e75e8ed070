// Held items in move execution: the status and confusion cures that trigger on their own, the
// held flinch and taking the defender's item. Battle thread only.
#pragma once

#include <cstdint>

// 1 when the side's item cured its creature's status (the item goes when its held effect is in
// the overlay's consumed list).
int32_t Battle_UseStatusCureItem(int32_t side);
void Battle_UseConfusionCureItem(int32_t side);
void BattleCmd_HeldFlinch();
void BattleCmd_TakeItem();
