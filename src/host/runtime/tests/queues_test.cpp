#include <atomic>
#include <cstring>

#include "fake_threads.h"

using fake::Log;
using fake::M;
using fake::Make;
using fake::V;
using fake::WaitFor;
using fake::WaitIdle;

namespace {

// Ring behaviour from a host thread (no blocking involved).
TEST(UltraQueues, SendJamReceiveAndLimits) {
    OSMesgQueue q;
    OSMesg slots[3];
    ultra_create_mesg_queue(&q, slots, 3);
    EXPECT_NE(q.msg, slots) << "a queue of more than one slot uses host slots";
    EXPECT_EQ(ultra_send_mesg(&q, M(1), OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(ultra_send_mesg(&q, M(2), OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(ultra_jam_mesg(&q, M(3), OS_MESG_NOBLOCK), 0);
    // Full: refused without blocking (a host caller never blocks), the ring unchanged.
    EXPECT_EQ(ultra_send_mesg(&q, M(4), OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(ultra_jam_mesg(&q, M(4), OS_MESG_BLOCK), -1);
    EXPECT_EQ(q.validCount, 3);
    OSMesg out = nullptr;
    std::vector<uintptr_t> got;
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
        got.push_back(V(out));
    }
    EXPECT_EQ(got, (std::vector<uintptr_t>{3, 1, 2}));
    EXPECT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), -1);

    // Narrow destinations keep only the low bytes; a null destination consumes the message.
    struct Case {
        int width;
        uint64_t expected;
    } cases[] = {{8, 0x1122334455667788ull}, {4, 0x55667788ull}, {2, 0x7788ull}, {1, 0x88ull}};
    for (const Case& c : cases) {
        uint64_t dest = 0xAAAAAAAAAAAAAAAAull;
        uint64_t expected = c.width == 8 ? c.expected : (0xAAAAAAAAAAAAAAAAull & ~((1ull << (8 * c.width)) - 1)) | c.expected;
        ultra_post_mesg(&q, M(0x1122334455667788ull));
        ASSERT_EQ(ultra_recv_mesg_narrow(&q, &dest, OS_MESG_NOBLOCK, c.width), 0);
        EXPECT_EQ(dest, expected) << "width " << c.width;
    }
    ultra_post_mesg(&q, M(9));
    EXPECT_EQ(ultra_recv_mesg_narrow(&q, nullptr, OS_MESG_NOBLOCK, 4), 0);
    EXPECT_EQ(q.validCount, 0);

    // Posting into a full queue loses the message silently.
    for (int i = 0; i < 4; i++) {
        ultra_post_mesg(&q, M(10 + i));
    }
    EXPECT_EQ(q.validCount, 3);
    ultra_post_mesg(nullptr, M(1)); // ignored

    // A queue of one slot uses the game's array; of none is always full and always empty.
    OSMesgQueue one;
    OSMesg single;
    ultra_create_mesg_queue(&one, &single, 1);
    EXPECT_EQ(one.msg, &single);
    OSMesgQueue none;
    ultra_create_mesg_queue(&none, nullptr, 0);
    EXPECT_EQ(ultra_send_mesg(&none, M(1), OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(ultra_recv_mesg(&none, &out, OS_MESG_NOBLOCK), -1);

    // Creating the queue again clears its host slots.
    ultra_create_mesg_queue(&q, slots, 2);
    EXPECT_EQ(q.validCount, 0);
    EXPECT_EQ(q.msg[0], nullptr);
    EXPECT_EQ(q.msg[1], nullptr);
}

// A send that readies a receiver of strictly higher priority runs it before the send returns.
// A queue made again at the same address with more slots must not free the ring a copy of the old
// queue still points at (AddressSanitizer's run reports a use after free); each ring keeps its own
// messages, and a queue made again that fits keeps its array, cleared.
TEST(UltraQueues, AQueueMadeAgainLeavesTheOldRingToACopyOfTheOldQueue) {
    OSMesgQueue q;
    OSMesg slots[64];
    ultra_create_mesg_queue(&q, slots, 2);
    OSMesg* const first = q.msg;
    OSMesgQueue copy = q;
    ultra_create_mesg_queue(&q, slots, 64);
    EXPECT_NE(q.msg, first);
    ultra_post_mesg(&copy, M(7));
    ultra_post_mesg(&q, M(8));
    OSMesg out = nullptr;
    ASSERT_EQ(ultra_recv_mesg(&copy, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 7u);
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 8u);
    EXPECT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), -1);

    OSMesg* const grown = q.msg;
    ultra_post_mesg(&q, M(9));
    ultra_create_mesg_queue(&q, slots, 3);
    EXPECT_EQ(q.msg, grown);
    EXPECT_EQ(q.msg[0], nullptr);
    EXPECT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), -1);
}

TEST(UltraQueues, SendPreemptsForHigherPriorityReceiver) {
    struct Case {
        OSPri receiver;
        const char* expected;
    } cases[] = {
        {30, "send got sent"},
        {20, "send sent got"},
        {10, "send sent got"},
    };
    for (const Case& c : cases) {
        Log log;
        OSMesgQueue q;
        OSMesg slot;
        ultra_create_mesg_queue(&q, &slot, 1);
        auto* receiver = Make(101, c.receiver, [&] {
            OSMesg m;
            ultra_recv_mesg(&q, &m, OS_MESG_BLOCK);
            log.Add("got");
        });
        auto* sender = Make(100, 20, [&] {
            ultra_start_thread(&receiver->os); // higher ones run now and block; the others later
            log.Add("send");
            ultra_send_mesg(&q, M(1), OS_MESG_BLOCK);
            log.Add("sent");
            ultra_yield_thread();
        });
        ultra_start_thread(&sender->os);
        ASSERT_TRUE(WaitIdle());
        // An equal or lower receiver only started and blocks when the sender is done.
        EXPECT_EQ(log.Joined(), c.expected) << "receiver priority " << c.receiver;
    }
}

// One send wakes only one waiter: the higher priority one, or of equals the one that blocked first.
TEST(UltraQueues, WakesBestWaiterFirst) {
    struct Case {
        OSPri first;
        OSPri second;
        const char* expected;
    } cases[] = {
        {10, 20, "second first"},
        {20, 10, "first second"},
        {15, 15, "first second"},
    };
    for (const Case& c : cases) {
        Log log;
        OSMesgQueue q;
        OSMesg slots[4];
        ultra_create_mesg_queue(&q, slots, 4);
        auto* first = Make(111, c.first, [&] {
            ultra_recv_mesg(&q, nullptr, OS_MESG_BLOCK);
            log.Add("first");
        });
        auto* second = Make(112, c.second, [&] {
            ultra_recv_mesg(&q, nullptr, OS_MESG_BLOCK);
            log.Add("second");
        });
        auto* boss = Make(110, 50, [&] {
            ultra_start_thread(&first->os);
            ultra_start_thread(&second->os);
            ultra_stop_thread(nullptr); // let both block, in order
        });
        ultra_start_thread(&boss->os);
        ASSERT_TRUE(WaitIdle());
        ultra_post_mesg(&q, M(1));
        ASSERT_TRUE(WaitFor([&] { return log.Entries().size() == 1; }));
        ASSERT_TRUE(WaitIdle());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(log.Entries().size(), 1u) << "one send woke two receivers";
        ultra_post_mesg(&q, M(2));
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(WaitFor([&] { return log.Entries().size() == 2; }));
        EXPECT_EQ(log.Joined(), c.expected);
    }
}

// A blocking send on a full queue returns once a receive made room; its message is then last.
TEST(UltraQueues, BlockingSendWaitsForRoom) {
    Log log;
    OSMesgQueue q;
    OSMesg slots[2];
    ultra_create_mesg_queue(&q, slots, 2);
    ultra_post_mesg(&q, M(1));
    ultra_post_mesg(&q, M(2));
    auto* sender = Make(120, 10, [&] {
        EXPECT_EQ(ultra_send_mesg(&q, M(3), OS_MESG_NOBLOCK), -1);
        EXPECT_EQ(ultra_send_mesg(&q, M(3), OS_MESG_BLOCK), 0);
        log.Add("sent");
    });
    ultra_start_thread(&sender->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ultra_thread_state(&sender->os), 2);
    OSMesg out;
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0); // a host receive makes room
    EXPECT_EQ(V(out), 1u);
    ASSERT_TRUE(WaitFor([&] { return log.Entries().size() == 1; }));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 2u);
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 3u);
}

// A message posted by a host thread never preempts the running holder.
TEST(UltraQueues, HostPostDoesNotPreemptHolder) {
    std::atomic<bool> release{false};
    std::atomic<bool> receiverRan{false};
    std::atomic<bool> ranBeforeRelease{false};
    OSMesgQueue q;
    OSMesg slot;
    ultra_create_mesg_queue(&q, &slot, 1);
    auto* receiver = Make(131, 90, [&] {
        ultra_recv_mesg(&q, nullptr, OS_MESG_BLOCK);
        receiverRan = true;
    });
    auto* busy = Make(130, 10, [&] {
        ultra_start_thread(&receiver->os);
        while (!release) {
            std::this_thread::yield();
        }
        ranBeforeRelease = receiverRan.load();
        ultra_yield_thread();
    });
    ultra_start_thread(&busy->os);
    ASSERT_TRUE(WaitFor([&] { return ultra_thread_state(&receiver->os) == 2; }));
    ultra_post_mesg(&q, M(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    ASSERT_TRUE(WaitFor([&] { return receiverRan.load(); }));
    EXPECT_FALSE(ranBeforeRelease);
    ASSERT_TRUE(WaitIdle());
}

TEST(UltraEvents, TableByEventNumber) {
    OSMesgQueue q;
    OSMesg slots[4];
    ultra_create_mesg_queue(&q, slots, 4);
    ultra_post_event(OS_EVENT_SI); // never registered: nothing
    ultra_set_event_mesg(OS_EVENT_SP, &q, M(44));
    ultra_set_event_mesg(OS_EVENT_DP, &q, M(99));
    ultra_post_event(OS_EVENT_DP);
    ultra_post_event(OS_EVENT_SP);
    OSMesg out;
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 99u);
    ASSERT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(V(out), 44u);
    EXPECT_EQ(q.validCount, 0);

    // Numbers outside the table are refused and leave every entry alone.
    UltraEventTable before = ultra_event_table();
    ultra_set_event_mesg(OS_NUM_EVENTS, &q, M(1));
    ultra_set_event_mesg(0xFFFFFFFFu, &q, M(1));
    ultra_post_event(OS_NUM_EVENTS);
    EXPECT_EQ(std::memcmp(&before, &ultra_event_table(), sizeof before), 0);
    EXPECT_EQ(q.validCount, 0);
    ultra_set_event_mesg(OS_EVENT_SP, nullptr, nullptr);
    ultra_set_event_mesg(OS_EVENT_DP, nullptr, nullptr);
}

} // namespace

namespace {

// A host thread's blocking receive polls until a console thread's send arrives.
TEST(UltraQueues, HostBlockingReceivePolls) {
    OSMesgQueue q;
    OSMesg slot;
    ultra_create_mesg_queue(&q, &slot, 1);
    OSMesg out = nullptr;
    std::thread host([&] { EXPECT_EQ(ultra_recv_mesg(&q, &out, OS_MESG_BLOCK), 0); });
    auto* sender = Make(140, 10, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ultra_send_mesg(&q, M(33), OS_MESG_BLOCK);
    });
    ultra_start_thread(&sender->os);
    host.join();
    EXPECT_EQ(V(out), 33u);
    ASSERT_TRUE(WaitIdle());
}

} // namespace
