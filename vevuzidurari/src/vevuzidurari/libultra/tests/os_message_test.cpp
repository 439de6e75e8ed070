#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "libultra/os_message.h"
#include "libultra/os_time.h"
#include "host/runtime/ultra_os.h"

namespace {

OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

// The exported queue functions use the game's own array, never block and keep no host state.
TEST(ExportedQueues, RingWithoutBlocking) {
    OSMesgQueue q;
    OSMesg slots[3] = {};
    osCreateMesgQueue(&q, slots, 3);
    EXPECT_EQ(q.msg, slots);
    EXPECT_EQ(osSendMesg(&q, M(1), OS_MESG_BLOCK), 0);
    EXPECT_EQ(osSendMesg(&q, M(2), OS_MESG_BLOCK), 0);
    EXPECT_EQ(osJamMesg(&q, M(3), OS_MESG_BLOCK), 0);
    EXPECT_EQ(osSendMesg(&q, M(4), OS_MESG_BLOCK), -1); // full: the flag is ignored
    EXPECT_EQ(osJamMesg(&q, M(4), OS_MESG_BLOCK), -1);
    uintptr_t expected[] = {3, 1, 2};
    for (uintptr_t e : expected) {
        OSMesg out = nullptr;
        ASSERT_EQ(osRecvMesg(&q, &out, OS_MESG_BLOCK), 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(out), e);
    }
    EXPECT_EQ(osRecvMesg(&q, nullptr, OS_MESG_BLOCK), -1); // empty: no waiting
    EXPECT_EQ(osSendMesg(&q, M(5), OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(osRecvMesg(&q, nullptr, OS_MESG_NOBLOCK), 0); // null destination consumes
    EXPECT_EQ(q.validCount, 0);
}

// The exported event registration writes the runtime's table; numbers outside it are refused.
TEST(ExportedQueues, EventTableSharedWithTheRuntime) {
    OSMesgQueue q;
    OSMesg slots[2] = {};
    osCreateMesgQueue(&q, slots, 2);
    osSetEventMesg(OS_EVENT_VI, &q, M(77));
    EXPECT_EQ(ultra_event_table().entries[OS_EVENT_VI].queue, &q);
    UltraEventTable before = ultra_event_table();
    osSetEventMesg(OS_NUM_EVENTS, &q, M(1));
    osSetEventMesg(1000, &q, M(1));
    EXPECT_EQ(std::memcmp(&before, &ultra_event_table(), sizeof before), 0);
    ultra_post_event(OS_EVENT_VI);
    OSMesg out = nullptr;
    ASSERT_EQ(osRecvMesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out), 77u);
    osSetEventMesg(OS_EVENT_VI, nullptr, nullptr);
}

// The host-timed clock counts at 46.875 MHz and continues from the time last set.
TEST(ExportedClock, SetTimeGetTimeGetCount) {
    osSetTime(0);
    EXPECT_LT(osGetTime(), 46875u * 20); // near 0 (within 20 ms)
    osSetTime(1000);
    OSTime t = osGetTime();
    EXPECT_GE(t, 1000u);
    EXPECT_LT(t, 1000u + 46875u * 20);
    u64 c0 = osGetCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    u64 c1 = osGetCount();
    EXPECT_GE(c1 - c0, 46875u * 20);
    EXPECT_LT(c1 - c0, 46875u * 200);
}

} // namespace
