// Host code of the kernel tests' fragment.
#pragma once

#include <cstdint>

struct InputPad;

uint32_t Frag9_Entry(uint64_t a, uint64_t b);
extern int g_frag9_calls;
// The D-pad repeat's source as the entry found it.
extern const InputPad* g_frag9_repeat_source;
