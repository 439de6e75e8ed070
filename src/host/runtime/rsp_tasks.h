// Host execution of the audio command lists and picture-decoding tasks that the game prepares for
// the signal processor. Both run on the calling thread and return when the work is done.
//
// Audio: the task drain (main thread) calls acmd_run_list for every audio task. The list works
// against a model of the processor's 4 KiB data memory (DMEM) and process-wide registers that
// persist from one list to the next. A command carries only the low 32 bits of a host address,
// so the game's sound driver registers the full address of every command that refers to memory
// with acmd_bind_host_address (from its own game thread, at any time) and the interpreter finds
// it again by the command's own address:
//
//     Acmd* cmd = list_cursor++;
//     cmd->w0 = (20u << 24) | ((bytes / 16) << 16) | dmem_address;   // LOADBUFF
//     cmd->w1 = acmd_bind_host_address(cmd, samples, /*big_endian=*/1);
//
// Pictures: jpeg_task_run turns the coefficients of one macroblock into 16-bit pixels written
// over the start of the macroblock buffer, on the main thread (drain) or inline on the game
// thread that starts the task.
//
// Nothing here allocates while a list or a task runs; only a registration of a new key grows the
// side table.
#pragma once

#include <cstddef>
#include <cstdint>

// One audio command: two 32-bit words in host byte order; the opcode is w0 >> 24.
struct Acmd {
    uint32_t w0;
    uint32_t w1;
};

// A registered host address: big_endian is 1 when the 16-bit values there are big-endian (sample
// banks and codebooks as in the cartridge image), 0 for host-order memory (the driver's state
// records and output buffers).
struct AcmdHostRef {
    void* address;
    uint32_t big_endian;
};

// Executes the size / 8 commands at list in order (a remainder is ignored).
void acmd_run_list(const void* list, uint32_t size);

// Registers (or replaces) the host address of the command at key; returns the address's low 32
// bits, which the driver stores in the command's w1. Thread-safe.
uint32_t acmd_bind_host_address(const void* key, const void* address, uint32_t big_endian);

// True when the key has an entry with a non-null address; out is filled whenever an entry exists
// (also a null one) and left untouched when there is none. Thread-safe.
bool acmd_lookup_host_address(const void* key, AcmdHostRef* out);

// The record a picture-decoding task's data pointer designates (six 64-bit fields).
struct JpegTaskRecord {
    int16_t* address;  // macroblock buffer: (n + 2) x 64 zigzag coefficients in, pixels out
    uint64_t mb_count;  // only 0 matters: then nothing is done
    uint64_t mode;      // 0: two luma blocks (16 x 8 pixels); otherwise four (16 x 16)
    const uint16_t* qtable_y;
    const uint16_t* qtable_u;
    const uint16_t* qtable_v;
};
static_assert(sizeof(JpegTaskRecord) == 48, "the game's record has six 64-bit fields");

// Decodes the one macroblock the record designates. Pixels are RGBA5551 (alpha always 1), stored
// high byte first, in rows of 16; a null pointer or a zero count leaves the buffer as it was.
void jpeg_task_run(const void* record);

// Dequantises and inverse-transforms one 8x8 block: 64 zigzag-ordered coefficients and
// quantisation values in, 64 floats out in row-major order (index 8 * row + column).
void jpeg_idct_block(const int16_t* coefficients, const uint16_t* table, float* output);

// Tests only. acmd_reset_for_tests clears DMEM, every register, the side table, the resampler
// table and its search, the trace switch and the list and report counters; jpeg_reset_for_tests
// clears the trace switch and its counter.
void acmd_reset_for_tests();
void jpeg_reset_for_tests();
// The 4096 bytes of DMEM (big-endian samples).
uint8_t* acmd_dmem_for_tests();
// With true, every command runs its plain one-sample-at-a-time form instead of the block form.
void acmd_use_plain_forms_for_tests(bool plain);
