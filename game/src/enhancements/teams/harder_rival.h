// The harder rival: the rival battle's (mode group 0x06) three-creature row filled up to six at
// level 100 with a fixed set of each round. Called by the screen before and after a battle right
// after it loaded the session's opponent table. Game main thread.
#pragma once

#include <cstdint>

// 1 when the row was filled; a row of any count but 3 is left alone, so a second call changes
// nothing.
int32_t harder_rival_apply(void* table, uint16_t mode, int32_t second_round);
