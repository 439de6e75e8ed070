// Host code of the kernel tests' fragment.
#include "kernel_test_functions.h"

#include "kernel/input.h"

int g_frag9_calls;
const InputPad* g_frag9_repeat_source;

uint32_t Frag9_Entry(uint64_t a, uint64_t b) {
    g_frag9_calls++;
    g_frag9_repeat_source = Input_GetRepeatSource();
    return uint32_t(a * 10 + b);
}
