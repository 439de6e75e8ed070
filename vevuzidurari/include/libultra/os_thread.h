// The console's thread record as the game's code compiles it (64-bit pointers). The host keeps its
// own scheduling record; of this one only priority, state and id are written.
#pragma once

#include "libultra/ultratypes.h"

typedef s32 OSPri;
typedef s32 OSId;

#define OS_PRIORITY_IDLE 0
#define OS_PRIORITY_MAX 255
#define OS_PRIORITY_APPMAX 127

#define OS_STATE_STOPPED 1
#define OS_STATE_RUNNABLE 2
#define OS_STATE_RUNNING 4
#define OS_STATE_WAITING 8

typedef union {
    struct {
        f32 f_odd;
        f32 f_even;
    } f;
    f64 d;
} __OSfp;

typedef struct {
    u64 at, v0, v1, a0, a1, a2, a3;
    u64 t0, t1, t2, t3, t4, t5, t6, t7;
    u64 s0, s1, s2, s3, s4, s5, s6, s7;
    u64 t8, t9, gp, sp, s8, ra;
    u64 lo, hi;
    u32 sr, pc, cause, badvaddr, rcp;
    u32 fpcsr;
    __OSfp fp0, fp2, fp4, fp6, fp8, fp10, fp12, fp14;
    __OSfp fp16, fp18, fp20, fp22, fp24, fp26, fp28, fp30;
} __OSThreadContext;

typedef struct {
    u32 flag;
    u32 count;
    u64 time;
} __OSThreadprofile;

typedef struct OSThread_s {
    struct OSThread_s* next;
    OSPri priority;
    struct OSThread_s** queue;
    struct OSThread_s* tlnext;
    u16 state;
    u16 flags;
    OSId id;
    int fp;
    __OSThreadprofile* thprof;
    __OSThreadContext context;
} OSThread;

#ifdef __cplusplus
extern "C" {
#endif

// The game's thread calls; each is the runtime's operation of the same meaning (a null thread
// means the calling thread where the operation allows it).
void osCreateThread(OSThread* thread, OSId id, void (*entry)(void*), void* arg, void* stack, OSPri pri);
void osStartThread(OSThread* thread);
void osStopThread(OSThread* thread);
void osDestroyThread(OSThread* thread);
OSPri osGetThreadPri(OSThread* thread);
void osSetThreadPri(OSThread* thread, OSPri pri);
OSId osGetThreadId(OSThread* thread);
void osYieldThread(void);
OSThread* __osGetActiveQueue(void);

#ifdef __cplusplus
}
#endif
