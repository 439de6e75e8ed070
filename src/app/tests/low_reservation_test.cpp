// The low-address reservation: after it, every host allocation lies at or above 4 GiB, whatever
// allocates it (malloc, calloc, new, a mapped buffer, a new thread's stack and its allocations), so
// that a 32-bit value is never a host pointer. On Windows the heaps made before it still held room
// below 4 GiB, where the interpreter's own texture copies landed and were taken for console
// addresses (the CPU-drawn picture stayed black).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "vev/platform/Platform.h"

TEST(LowReservation, LaterAllocationsLieAbove4GiB) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Vev::Platform::ReserveLowAddressSpace();
            const uintptr_t limit = uintptr_t{1} << 32;
            uintptr_t lowest = UINTPTR_MAX;
            auto see = [&lowest](const void* p) { lowest = std::min(lowest, reinterpret_cast<uintptr_t>(p)); };
            for (size_t size : {size_t{16}, size_t{48}, size_t{200}, size_t{4096}, size_t{40000}, size_t{1} << 20,
                                size_t{64} << 20}) {
                see(std::malloc(size));
                see(std::calloc(1, size));
                see(new char[size]);
            }
            // Many small blocks, of the sizes the interpreter's copies and lists take.
            for (int i = 0; i < 2000; i++) {
                see(std::malloc(static_cast<size_t>(16 + 16 * (i % 64))));
            }
            see(Vev::Platform::MapBuffer(1 << 16));
            std::thread([&see] {
                int local = 0;
                see(&local);
                see(std::malloc(100));
            }).join();
            std::_Exit(lowest < limit ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
}
