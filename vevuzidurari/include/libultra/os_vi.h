// The video interface calls as the game's code compiles them. The game reaches the runtime's own
// video interface (vi_*); of these exports it calls only osViSetSpecialFeatures and
// osViSetYScale, which do nothing on the host.
#pragma once

#include "libultra/os_message.h"

typedef struct OSViMode_s OSViMode;

#ifdef __cplusplus
extern "C" {
#endif

// Starts a 16 ms repeating host timer that posts the message of osViSetEvent to its queue.
void osCreateViManager(OSPri pri);
// The queue and message of that timer (the count is ignored).
void osViSetEvent(OSMesgQueue* mq, OSMesg msg, u32 retraceCount);
void osViSwapBuffer(void* framebuffer);
void osViSetSpecialFeatures(u32 features);
void osViSetMode(OSViMode* mode);
void osViBlack(u8 flag);
void osViSetXScale(f32 scale);
void osViSetYScale(f32 scale);

#ifdef __cplusplus
}
#endif
