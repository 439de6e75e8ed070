// The HUD's draw passes.
#include "fragments/battle/battle_hud_elements.h"
#include "fragments/battle/battle_hud_internal.h"

void BattleHud_Draw(int32_t) {}
void BattleHud_DrawClosing() {}
