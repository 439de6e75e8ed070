// Console time: counts of the 46.875 MHz clock, and the timer record.
#pragma once

#include "libultra/os_message.h"

typedef u64 OSTime;

typedef struct OSTimer_s {
    struct OSTimer_s* next;
    struct OSTimer_s* prev;
    OSTime interval;
    OSTime value;
    OSMesgQueue* mq;
    OSMesg msg;
} OSTimer;

// Counts per retrace: 46875000 / 60.
#define OS_COUNTS_PER_RETRACE 781250ULL

// Exported host-timed clock (counts from the host's monotonic clock, nanoseconds * 3 / 64).
#ifdef __cplusplus
extern "C" {
#endif
OSTime osGetTime(void);
u64 osGetCount(void);
void osSetTime(OSTime time);
#ifdef __cplusplus
}
#endif
