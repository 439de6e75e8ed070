// Host code of the kernel tests' fragment.
#include "kernel_test_functions.h"

int g_frag9_calls;

uint32_t Frag9_Entry(uint64_t a, uint64_t b) {
    g_frag9_calls++;
    return uint32_t(a * 10 + b);
}
