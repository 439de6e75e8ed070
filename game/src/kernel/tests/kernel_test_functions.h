// Host code of the kernel tests' fragment.
#pragma once

#include <cstdint>

uint32_t Frag9_Entry(uint64_t a, uint64_t b);
extern int g_frag9_calls;
