// Not a stand-in: the system's hooks the game calls, answered for builds that link the game
// without the system's library (benchmarks and tools), which hold no 16:9 margin, 4:3 switch or
// cross-check trace; the system builds them (src/app/). The program links the system's library
// first, so its definitions are the ones it uses and this file is never taken in (were it taken in
// beside them, the link would fail on the doubled names).
#include "pending/pending.h"

int engine_widescreen_margin_px() {
    return 0;
}
float engine_widescreen_margin_f() {
    return 0.0f;
}
int engine_set_forced_4x3(int) {
    return 0;
}
void xcheck_party_draw() {}
uint32_t xcheck_random(uint32_t, const char*, uint32_t value) {
    return value;
}
bool xcheck_rng_enabled() {
    return false;
}
uint32_t xcheck_random_range(uint32_t, uint32_t) {
    return 0;
}
void xcheck_reseed_c() {}
float engine_widescreen_scale_wide(float x) {
    return x;
}
void interp_set_object_tag(const void*, uint64_t, uint32_t) {}
