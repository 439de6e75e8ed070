#pragma once

// The battle cheats' player masks: cheat index 0-7 (the order of cheat_list_row, port_lang) ->
// bit p for the player on controller port p + 1. PORT_CHEATS, when set (even empty), replaces all
// eight gCheats.<Key> console variables: "Key=value" or "Key:value" items after the text's start, a
// ',' or a ' ', each value read by strtol in base 0. Asked by the battle cheat hooks at the moment
// they need it; the switch is read once (again after rt_env_reset_for_tests), the variables at
// every call.
//
//   if (enh_cheat_mask(0) & (1 << player)) { ... }   // InfiniteHp

#include <cstdint>

// 0..15; 0 for an index outside 0-7.
int32_t enh_cheat_mask(int32_t index);
