/*
 * Exports the console's frequency call by forwarding to the host's ai_set_frequency.
 */
#include "libultra/os_ai.h"

#include "host/runtime/ai.h"

extern "C" s32 osAiSetFrequency(u32 frequency) {
    return ai_set_frequency(frequency);
}
