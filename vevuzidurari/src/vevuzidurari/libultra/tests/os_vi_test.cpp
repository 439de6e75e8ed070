#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "libultra/os_vi.h"
#include "host/runtime/ultra_os.h"

namespace {

int Count(OSMesgQueue* mq) {
    s32 valid = 0;
    s32 size = 0;
    ultra_queue_counts(mq, &valid, &size);
    return valid;
}

TEST(ViManager, TimerPostsTheRegisteredMessageAndDropsItWhenTheQueueIsFull) {
    // Static: the timer thread may still be inside a tick when the test ends.
    static OSMesgQueue mq{};
    static OSMesg slots[2];
    ultra_create_mesg_queue(&mq, slots, 2);
    osCreateViManager(0);  // no queue yet: the timer posts nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(Count(&mq), 0);

    osViSetEvent(&mq, reinterpret_cast<OSMesg>(uintptr_t{0x29}), 1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Count(&mq) < 2 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // further ticks meet a full queue
    EXPECT_EQ(Count(&mq), 2);
    OSMesg got = nullptr;
    EXPECT_EQ(ultra_recv_mesg(&mq, &got, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(got, reinterpret_cast<OSMesg>(uintptr_t{0x29}));
    osViSetEvent(nullptr, nullptr, 0);

    // The other exports only acknowledge.
    osViSetSpecialFeatures(0x40);
    osViSetYScale(0.5f);
    osViBlack(1);
}

}  // namespace
