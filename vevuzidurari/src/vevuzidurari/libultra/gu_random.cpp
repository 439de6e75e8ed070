// The console library's pseudo-random generator and the host helpers over its seed.
#include "libultra/gu.h"

namespace {

constexpr u32 kStartSeed = 0x0A6B99CDu;
u32 g_seed = kStartSeed;

}  // namespace

extern "C" {

u32 guRandom(void) {
    u32 x = g_seed * 4u + 2u;
    g_seed = (x * (x + 1u)) >> 2;
    return g_seed;
}

void gu_random_set_seed(u32 seed) {
    g_seed = seed;
}

u32 gu_random_get_seed(void) {
    return g_seed;
}

}  // extern "C"
