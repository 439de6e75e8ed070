// The console's audio interface as the game's code calls it.
#pragma once

#include "libultra/ultratypes.h"

#ifdef __cplusplus
extern "C" {
#endif
// Sets the sample rate through the clock divider: the actual rate in Hz, or -1 for 0 or a rate
// too high for the divider.
s32 osAiSetFrequency(u32 frequency);
#ifdef __cplusplus
}
#endif
