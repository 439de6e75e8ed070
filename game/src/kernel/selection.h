// The two resident selection words of the battle flows: set by the main menu (its battle choices)
// and the mobile-link flow, read by the flows and by the session's match record. Game main thread.
#pragma once

#include <cstdint>

void Mode_SetBattleChoiceA(uint16_t value);
void Mode_SetBattleChoiceB(uint16_t value);
uint16_t Mode_GetBattleChoiceA();
uint16_t Mode_GetBattleChoiceB();
