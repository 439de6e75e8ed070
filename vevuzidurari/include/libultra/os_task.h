// The signal-processor task record as the game's code compiles it (64-bit pointers).
#pragma once

#include "libultra/ultratypes.h"

// Plain data describing one task: its kind, flag bits, and buffers given as pointer and size.
#define M_GFXTASK 1
#define M_AUDTASK 2
#define M_VIDTASK 3
#define M_NJPEGTASK 4

// Separate bits, so one flags word can hold several: 0x0001 | 0x0004 gives 0x0005.
#define OS_TASK_YIELDED 0x0001
#define OS_TASK_DP_WAIT 0x0002
#define OS_TASK_LOADABLE 0x0004
#define OS_TASK_SP_ONLY 0x0008

typedef struct {
    u32 type;
    u32 flags;
    u64* ucode_boot;
    u32 ucode_boot_size;
    u64* ucode;
    u32 ucode_size;
    u64* ucode_data;
    u32 ucode_data_size;
    u64* dram_stack;
    u32 dram_stack_size;
    u64* output_buff;
    // A pointer, unlike the u32 sizes of the other buffers, so reading it as a byte count would
    // yield an address.
    u64* output_buff_size;
    u64* data_ptr;
    u32 data_size;
    u64* yield_data_ptr;
    u32 yield_data_size;
} OSTask_t;

typedef union {
    OSTask_t t;
    long long force_structure_alignment;
} OSTask;
