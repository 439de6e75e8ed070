#include <gtest/gtest.h>

#include <cfenv>
#include <thread>

#include "host/runtime/rt_services.h"

namespace {

// Divides where the rounding mode changes the result's last bit.
float one_third() {
    volatile float a = 1.0f, b = 3.0f;
    return a / b;
}

TEST(RtServicesTest, ControlWordIsPerThreadAndSetsRounding) {
    std::thread([] {
        const float nearest = one_third();
        EXPECT_EQ(fpu_set_csr(0x01000801u), 0x01000800u) << "the start-up word";
        const float toward_zero = one_third();
        EXPECT_LT(toward_zero, nearest);
        EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);

        // Another thread keeps its own word and rounds to nearest, though the host hands a new
        // thread its creator's mode.
        std::thread([nearest] {
            fpu_thread_init();
            EXPECT_EQ(std::fegetround(), FE_TONEAREST);
            EXPECT_EQ(one_third(), nearest);
            EXPECT_EQ(fpu_set_csr(0x01000800u), 0x01000800u);
        }).join();

        EXPECT_EQ(fpu_set_csr(0x01000802u), 0x01000801u);
        EXPECT_EQ(std::fegetround(), FE_UPWARD);
        EXPECT_EQ(fpu_set_csr(0x01000803u), 0x01000802u);
        EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
        fpu_set_csr(0x01000800u);
        EXPECT_EQ(one_third(), nearest);
    }).join();
}

TEST(RtServicesTest, ConstantAnswers) {
    EXPECT_EQ(rt_get_mem_size(), 0x00800000u);
    EXPECT_EQ(rt_sp_busy_after_reset(), 0);
    uint64_t v = 0x123456789ull;
    EXPECT_EQ(rt_clear_u64(&v), 0);
    EXPECT_EQ(v, 0u);
    rt_dp_set_status(0x3C0);
}

}  // namespace
