// Small run-time services of the console library that have no work to do on the host, or only a
// constant answer, and the per-thread floating-point control word.
#pragma once

#include <cstdint>

// osGetMemSize: 8 MiB, the console with its memory expansion.
uint32_t rt_get_mem_size();
// osDpSetStatus: nothing to clear on the host.
void rt_dp_set_status(uint32_t status);
// The scheduler's signal-processor check after a reset warning: never busy, so the game's loop
// that writes the status register never runs.
int rt_sp_busy_after_reset();
// A timing call of the Transfer Pak RAM check: stores 0, returns 0.
int rt_clear_u64(uint64_t* value);
// __osSetFpcCsr: stores the calling thread's control word (initially 0x01000800) and applies its
// rounding mode (low two bits: nearest, toward zero, up, down) to the calling thread. Returns the
// previous word.
uint32_t fpu_set_csr(uint32_t value);
// Puts the calling thread at the start-up word and rounding to nearest. A new host thread inherits
// its creator's rounding mode, so every console thread calls this before running game code.
void fpu_thread_init();
