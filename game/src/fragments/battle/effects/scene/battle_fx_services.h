// The battle presentation's entries of game_services() (the system's tools: the cross-check and the
// bots) and the fighters' clock words the cross-check's effect-clock reset sets.
#pragma once

#include <cstdint>

// Installs the acting side, the move, the effect clock and its setters; the boot calls it once.
void BattleFx_InstallServices();
// Both clock words of each fighter's model become value - 1 (nothing before the scene is built).
void BattleFx_SetFighterClocks(uint32_t value);
