/*
 * Checks how controller set-up is handed from a console thread to the main thread, with fakes in
 * place of the deck's functions. A game thread files a request and waits, while the test thread
 * polls the serving call until the request has been answered. The pads that come out combine the
 * deck's answer with two environment switches. A last test covers the message that a pad read
 * leaves on its queue. The fixture installs the fakes before each test and clears the switches
 * after it.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "fake_threads.h"
#include "host/runtime/cont.h"

using fake::Make;
using fake::SetSwitch;
using fake::WaitFor;
using fake::WaitIdle;

namespace {

std::atomic<int> g_init_calls{0};
std::atomic<bool> g_init_thread_is_main{false};
std::thread::id g_main_thread;

// Writes a different status byte for each pad, 0x10 to 0x13, so a test can tell whether later code
// overwrote the deck's values.
s32 fake_init(OSMesgQueue*, u8* pattern, OSContStatus* status) {
    g_init_calls++;
    g_init_thread_is_main = std::this_thread::get_id() == g_main_thread;
    *pattern = 0x01;  // the deck found one pad
    for (int i = 0; i < 4; i++) {
        status[i].status = static_cast<u8>(0x10 + i);
    }
    return 0;
}

s32 fake_start_read(OSMesgQueue*) {
    // A value no other step produces, so finding it in the caller shows that the result was passed
    // through.
    return 7;
}

class Controllers : public testing::Test {
protected:
    void SetUp() override {
        g_main_thread = std::this_thread::get_id();
        g_init_calls = 0;
        cont_reset_for_tests();
        ContExports e;
        e.init = fake_init;
        e.start_read = fake_start_read;
        cont_set_exports(e);
    }
    void TearDown() override {
        cont_reset_for_tests();
        SetSwitch("PORT_PADS", nullptr);
        SetSwitch("PORT_CONTROLLERS", nullptr);
    }
};

TEST_F(Controllers, ConsoleThreadRequestIsServedOnTheMainThread) {
    // PORT_PADS forces the pads present; otherwise the controllers marked plugged in are added to
    // the deck's one pad.
    struct Case {
        const char* pads;
        const char* plugged;
        u8 pattern;
    };
    // PORT_PADS counts from 1 to 4 and sets that many low bits: "2" gives 0x03. "0", "5" and "x"
    // are ignored and leave the deck's 0x01. PORT_CONTROLLERS names pads by digit: "3" adds bit 2,
    // so 0x01 | 0x04 = 0x05. With both set, PORT_PADS wins.
    const Case cases[] = {{nullptr, nullptr, 0x01}, {"2", nullptr, 0x03}, {"4", nullptr, 0x0F}, {"1", nullptr, 0x01},
                          {"0", nullptr, 0x01},     {"5", nullptr, 0x01}, {"x", nullptr, 0x01},  {nullptr, "3", 0x05},
                          {nullptr, "234", 0x0F},   {"1", "34", 0x01}};
    for (const Case& c : cases) {
        SetSwitch("PORT_CONTROLLERS", c.plugged);
        SetSwitch("PORT_PADS", c.pads);
        OSMesgQueue q;
        OSMesg slot[1];
        ultra_create_mesg_queue(&q, slot, 1);
        u8 pattern = 0xAA;
        OSContStatus status[4] = {};
        std::atomic<int> result{99};
        std::atomic<bool> done{false};
        auto* game = Make(301, 10, [&] {
            result = cont_init_request(&q, &pattern, status);
            done = true;
        });
        ultra_start_thread(&game->os);
        // The request may not be filed yet at the first call, so serving is repeated until the
        // game thread gets its answer.
        ASSERT_TRUE(WaitFor([&] {
            cont_init_serve();
            return done.load();
        }));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(result.load(), 0);
        EXPECT_TRUE(g_init_thread_is_main.load());
        EXPECT_EQ(pattern, c.pattern) << (c.pads ? c.pads : "unset") << " " << (c.plugged ? c.plugged : "unset");
#pragma push_macro("errno")
#undef errno
        // errno is a macro in the C library; it is undefined around this loop so that the record's
        // field of that name can be used.
        for (int i = 0; i < 4; i++) {
            const bool present = (c.pattern & (1 << i)) != 0;
            EXPECT_EQ(status[i].type, present ? 5 : 0) << i;
            EXPECT_EQ(status[i].errno, present ? 0 : 8) << i;
            EXPECT_EQ(status[i].status, 0x10 + i) << "left as the deck set it";
        }
#pragma pop_macro("errno")
    }
}

TEST_F(Controllers, WithoutADeckTheFailureIsHandedBack) {
    cont_set_exports(ContExports{});
    SetSwitch("PORT_PADS", "2");
    u8 pattern = 0;
    OSContStatus status[4] = {};
    std::atomic<int> result{99};
    // The request also works from a plain host thread and without a queue; the result starts at 99
    // so that the loop below can see any answer arrive.
    std::thread waiter([&] { result = cont_init_request(nullptr, &pattern, status); });
    ASSERT_TRUE(WaitFor([&] {
        cont_init_serve();
        return result.load() != 99;
    }));
    waiter.join();
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(pattern, 0x03) << "the records are filled in either case";
    EXPECT_EQ(status[1].type, 5);
}

TEST_F(Controllers, ReadCompletesBeforeStartReadReturns) {
    OSMesgQueue q;
    OSMesg slot[1];
    ultra_create_mesg_queue(&q, slot, 1);
    std::atomic<int> result{0};
    std::atomic<s32> received{-2};
    std::atomic<bool> done{false};
    auto* game = Make(302, 10, [&] {
        result = pad_start_read(&q);
        OSMesg m = nullptr;
        // The receive does not block, so 0 means the message was already queued when
        // pad_start_read returned. The fake sends none itself.
        received = ultra_recv_mesg(&q, &m, OS_MESG_NOBLOCK);
        done = true;
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(result.load(), 7);
    EXPECT_EQ(received.load(), 0);
}

}  // namespace
