/*
 * Gives fixed answers for console services and keeps one floating-point control word per thread,
 * whose low two bits also set the host's rounding mode.
 */
#include "host/runtime/rt_services.h"

#include <cfenv>

namespace {

// Flush-to-zero and the invalid-operation enable, as the console library's start-up sets them.
constexpr uint32_t kStartupCsr = 0x01000800u;
thread_local uint32_t t_fpu_csr = kStartupCsr;

}  // namespace

uint32_t rt_get_mem_size() {
    return 0x00800000u;
}

void rt_dp_set_status(uint32_t status) {
    (void)status;
}

int rt_sp_busy_after_reset() {
    return 0;
}

int rt_clear_u64(uint64_t* value) {
    if (value != nullptr) {
        *value = 0;
    }
    return 0;
}

uint32_t fpu_set_csr(uint32_t value) {
    const uint32_t previous = t_fpu_csr;
    t_fpu_csr = value;
    static const int kModes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    // 0x01000801 & 3 is 1, toward zero. The other bits are only stored and handed back.
    std::fesetround(kModes[value & 3]);
    return previous;
}

void fpu_thread_init() {
    t_fpu_csr = kStartupCsr;
    std::fesetround(FE_TONEAREST);
}
