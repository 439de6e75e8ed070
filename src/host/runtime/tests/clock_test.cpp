#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "fake_threads.h"
#include "host/runtime/host_clock.h"
#include "host/runtime/pacing.h"

using fake::Log;
using fake::M;
using fake::Make;
using fake::SetSwitch;
using fake::V;
using fake::WaitFor;
using fake::WaitIdle;

namespace {

class FrameClock : public testing::Test {
protected:
    void SetUp() override {
        clock_reset_for_tests();
        sp_task_reset_for_tests();
    }
    void TearDown() override {
        rt_request_stop();
        clock_reset_for_tests();
        sp_task_reset_for_tests();
        ASSERT_TRUE(WaitIdle());
    }
};

// Clock reads without the clock thread: each read advances console time by 1000 counts; timers
// fire no sooner than 2000 counts after they were set.
TEST_F(FrameClock, ReadsAndTimersInOrder) {
    uint64_t t0 = clock_get_time();
    EXPECT_EQ(clock_get_time() - t0, 1000u);
    EXPECT_EQ(static_cast<uint64_t>(clock_get_count()), t0 + 2000);

    Log log;
    OSMesgQueue q;
    OSMesg slots[8];
    ultra_create_mesg_queue(&q, slots, 8);
    std::vector<uint64_t> at;
    auto* game = Make(200, 10, [&] {
        uint64_t set = clock_get_time();
        timer_set(nullptr, 0, 0, &q, M(1));     // fires at set + 2000
        timer_set(nullptr, 50000, 0, &q, M(3)); // later
        timer_set(nullptr, 1000, 0, &q, M(2));  // same fire time as the first, set later
        timer_set(nullptr, 900000, 0, &q, M(4)); // after the next retrace (781250)
        for (int i = 0; i < 4; i++) {
            OSMesg m;
            ultra_recv_mesg(&q, &m, OS_MESG_BLOCK);
            uint64_t now = clock_get_time();
            at.push_back(now - set);
            log.Add(std::to_string(V(m)));
        }
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitIdle());
    clock_start();
    ASSERT_TRUE(WaitFor([&] { return log.Entries().size() == 4; }));
    EXPECT_EQ(log.Joined(), "1 2 3 4");
    // A fired timer sets console time to its fire time (+1000 for the read after it).
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], 2000u + 1000u);
    EXPECT_EQ(at[1], 2000u + 2000u); // equal fire time; one more read since
    EXPECT_EQ(at[2], 50000u + 1000u);
    // The fourth was due after the first retrace: the retrace came first, then the timer.
    EXPECT_GE(clock_retrace_count(), 1u);
    EXPECT_EQ(at[3], 900000u + 1000u);
    EXPECT_EQ(rt_next_retrace_due(), clock_last_retrace_ns() + 16666667);
    rt_request_stop();
    clock_reset_for_tests();
}

// With an idle game the clock thread paces retraces 16.667 ms apart without lag, sends the retrace
// message at every `every`-th retrace, and console time jumps to each retrace.
TEST_F(FrameClock, IdleRetracesArePacedWithoutLag) {
    OSMesgQueue q;
    OSMesg slots[4];
    ultra_create_mesg_queue(&q, slots, 4);
    vi_set_retrace_event(&q, M(7), 2);
    std::vector<int64_t> times;
    std::vector<uint64_t> retraces;
    std::vector<uint64_t> counts;
    std::vector<int64_t> lags;
    std::atomic<bool> done{false};
    auto* game = Make(210, 10, [&] {
        for (int i = 0; i < 16; i++) {
            OSMesg m;
            ultra_recv_mesg(&q, &m, OS_MESG_BLOCK);
            times.push_back(engine_now_ns());
            retraces.push_back(clock_retrace_count());
            counts.push_back(clock_get_time());
            lags.push_back(pace_lag_ns());
        }
        done = true;
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitIdle());
    clock_start();
    ASSERT_TRUE(WaitFor([&] { return done.load(); }, std::chrono::milliseconds(10000)));
    for (size_t i = 0; i < retraces.size(); i++) {
        EXPECT_EQ(retraces[i] % 2, 0u) << "message at an odd retrace";
        EXPECT_GE(counts[i], retraces[i] * 781250) << i;
        EXPECT_LT(counts[i], retraces[i] * 781250 + 781250) << i;
    }
    // Two retraces per message: 33.33 ms on average, by the free-running clock.
    double mean = static_cast<double>(times.back() - times.front()) / static_cast<double>(times.size() - 1);
    EXPECT_NEAR(mean, 2 * 16667000.0, 1500000.0);
    int lagged = 0;
    for (int64_t lag : lags) {
        lagged += lag > 4000000 ? 1 : 0;
    }
    EXPECT_LE(lagged, 1) << "an idle game should not fall behind the retrace clock";
    rt_request_stop();
    clock_reset_for_tests(); // before the queue goes out of scope
    EXPECT_EQ(rt_next_retrace_due(), 0); // no retrace yet after the reset
}

// A held clock raises no retrace after the held one, however long the game waits, and the run
// still stops.
TEST_F(FrameClock, NoRetraceIsRaisedAfterTheHeldOne) {
    OSMesgQueue q;
    OSMesg slots[4];
    ultra_create_mesg_queue(&q, slots, 4);
    vi_set_retrace_event(&q, M(7), 1);
    std::atomic<uint64_t> seen{0};
    auto* game = Make(210, 10, [&] {
        for (;;) {
            OSMesg m;
            ultra_recv_mesg(&q, &m, OS_MESG_BLOCK);
            seen = clock_retrace_count();
            if (seen == 3) {
                clock_hold_after(3);
            }
        }
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitIdle());
    clock_start();
    ASSERT_TRUE(WaitFor([&] { return seen.load() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(seen.load(), 3u);
    EXPECT_EQ(clock_retrace_count(), 3u);
    rt_request_stop();
    clock_reset_for_tests(); // returns once the clock thread has ended
}

// A console thread that waits one retrace sleeps until the clock thread's next advance.
TEST_F(FrameClock, WaitFrameBlocksUntilTimer) {
    std::atomic<uint64_t> before{0}, after{0};
    std::atomic<bool> done{false};
    auto* game = Make(220, 10, [&] {
        before = clock_get_time();
        clock_wait_frame();
        after = clock_get_time();
        done = true;
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(done);
    clock_start();
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_EQ(after - before, 781250u + 1000u);
}

// A console thread that never goes idle holds console time still and is reported once.
TEST_F(FrameClock, BusyGameStallsTimeAndIsReported) {
    SetSwitch("PORT_TRACE_PACING", "1"); // 150 ms threshold
    std::atomic<bool> release{false};
    auto* game = Make(230, 10, [&] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    testing::internal::CaptureStderr();
    ultra_start_thread(&game->os);
    clock_start();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(clock_retrace_count(), 0u);
    release = true;
    ASSERT_TRUE(WaitFor([] { return clock_retrace_count() >= 1; }));
    rt_request_stop();
    clock_reset_for_tests();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[clock] frame 0: game not idle for 150 ms (tasks drained: 1)"), std::string::npos) << err;
    EXPECT_NE(err.find("id=230 pri=10 state=1"), std::string::npos) << err;
    SetSwitch("PORT_TRACE_PACING", nullptr);
}

std::atomic<bool> g_box_open{false};
std::atomic<int> g_asked_open{0};
std::atomic<int> g_asked_closed{0};
bool box_open() {
    (g_box_open ? g_asked_open : g_asked_closed)++;
    return g_box_open;
}

// While a message box waits for the player, a game that does not go idle is waiting with it: one
// line says so and no stall is reported, however many times the threshold passes; once the box is
// closed, the stall is reported as before.
TEST_F(FrameClock, ABusyGameIsNotReportedWhileABoxWaitsForThePlayer) {
    SetSwitch("PORT_TRACE_PACING", "1");  // 150 ms threshold
    g_box_open = true;
    g_asked_open = 0;
    g_asked_closed = 0;
    ClockRetraceHooks hooks;
    hooks.box_open = box_open;
    clock_set_retrace_hooks(hooks);
    std::atomic<bool> release{false};
    auto* game = Make(231, 10, [&] {
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A failed wait below still lets the game go idle for the tear-down.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } releaseAtEnd{release};
    testing::internal::CaptureStderr();
    ultra_start_thread(&game->os);
    clock_start();
    // The box is asked about only once the threshold has passed: three times is three thresholds.
    ASSERT_TRUE(WaitFor([] { return g_asked_open.load() >= 3; }));
    g_box_open = false;
    ASSERT_TRUE(WaitFor([] { return g_asked_closed.load() >= 1; }));
    release = true;
    ASSERT_TRUE(WaitFor([] { return clock_retrace_count() >= 1; }));
    rt_request_stop();
    clock_reset_for_tests();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string box = "[clock] frame 0: a message box waits for the player; the game waits with it\n";
    const std::string stall = "[clock] frame 0: game not idle for 150 ms (tasks drained: 1)";
    EXPECT_EQ(err.find(box), err.rfind(box)) << "said once:\n" << err;
    ASSERT_NE(err.find(box), std::string::npos) << err;
    EXPECT_EQ(err.find(stall), err.rfind(stall)) << err;
    EXPECT_GT(err.find(stall), err.find(box)) << "reported only after the box closed:\n" << err;
    EXPECT_NE(err.find(stall), std::string::npos) << err;
    SetSwitch("PORT_TRACE_PACING", nullptr);
}

// The time a task of the game's spends with the main thread (drawn late on a busy machine) is the
// host's, not the game's: a task held undrained past the threshold is no stall, and once drained
// the clock goes on.
TEST_F(FrameClock, ATaskWaitingForTheHostIsNoStallOfTheGame) {
    SetSwitch("PORT_TRACE_PACING", "1"); // 150 ms threshold
    OSTask task{};
    task.t.type = M_GFXTASK;
    auto* game = Make(232, 10, [&] { sp_task_start(&task); });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([] { return sp_task_pending(); }));
    testing::internal::CaptureStderr();
    clock_start();
    // Three thresholds of the watchdog's own clock with the task undrained.
    const int64_t until = engine_now_ns() + 450000000;
    while (engine_now_ns() < until) {
        sp_task_wait(1);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("[clock]"), std::string::npos) << err;
    EXPECT_EQ(clock_retrace_count(), 0u);
    sp_task_drain();
    ASSERT_TRUE(WaitFor([] { return clock_retrace_count() >= 1; }));
    SetSwitch("PORT_TRACE_PACING", nullptr);
}

TEST(ClockSwitches, SpeedFactor) {
    struct Case {
        const char* value;
        double speed;
    } cases[] = {{nullptr, 1.0}, {"0.5", 1.0}, {"1", 1.0}, {"4", 4.0},       {"2.5", 2.5},
                 {"max", 1e6},   {"abc", 1e6}, {"0", 1e6}, {"-3", 1e6}};
    for (const Case& c : cases) {
        SetSwitch("PORT_SPEED", c.value);
        EXPECT_EQ(rt_speed_factor(), c.speed) << (c.value ? c.value : "unset");
    }
    SetSwitch("PORT_SPEED", nullptr);
}

TEST(ClockSwitches, AutostartPressesStart) {
    struct Case {
        const char* autoa;
        uint64_t frame;
        uint16_t buttons;
    } cases[] = {
        {nullptr, 480, 0},      // before frame 481
        {nullptr, 481, 0x1000}, // 8016 ms: 16 ms into the second
        {nullptr, 488, 0x1000}, // 8133 ms
        {nullptr, 489, 0},      // 8150 ms
        {nullptr, 540, 0x1000}, // 9000 ms
        {"1", 540, 0x9000},
    };
    for (const Case& c : cases) {
        SetSwitch("PORT_AUTOSTART", "1000");
        SetSwitch("PORT_AUTOA", c.autoa);
        uint8_t pads[80] = {};
        clock_apply_autostart(pads, c.frame);
        uint16_t buttons;
        std::memcpy(&buttons, pads, 2);
        EXPECT_EQ(buttons, c.buttons) << "frame " << c.frame;
    }
    SetSwitch("PORT_AUTOSTART", nullptr);
    SetSwitch("PORT_AUTOA", nullptr);
    uint8_t pads[80] = {};
    clock_apply_autostart(pads, 540);
    EXPECT_EQ(pads[0] | pads[1], 0);
}

// Retrace pacing on the free-running clock, driven with synthetic deadlines.
TEST(RetracePacing, FreeRunningClock) {
    // On time: the deadline advances by one step of 16667 us and nothing lags.
    PacingState s = pacing_state_start(engine_now_ns());
    int64_t d0 = s.deadline;
    display_pacing_wait_at(s, 1.0);
    EXPECT_EQ(s.deadline - d0, 16667000);
    EXPECT_GE(engine_now_ns(), s.deadline);
    EXPECT_EQ(pace_lag_ns(), 0);
    EXPECT_FALSE(pace_follows_display());

    // 50 ms late: no sleep, the lag reports the backlog, and the clock keeps its grid.
    s = pacing_state_start(engine_now_ns() - 50000000);
    d0 = s.deadline;
    int64_t before = engine_now_ns();
    display_pacing_wait_at(s, 1.0);
    EXPECT_LT(s.deadline, before); // already past: the wait does not sleep
    EXPECT_EQ(s.deadline - d0, 16667000);
    EXPECT_GT(pace_lag_ns(), 30000000);

    // 150 ms late: the backlog is dropped and the clock restarts now.
    before = engine_now_ns();
    s = pacing_state_start(before - 150000000);
    display_pacing_wait_at(s, 1.0);
    EXPECT_EQ(pace_lag_ns(), 0);
    EXPECT_GE(s.deadline, before);
    EXPECT_LE(s.deadline, engine_now_ns());

    // Speed 2: steps of 8333000 ns; a backlog of more than one step restarts.
    s = pacing_state_start(engine_now_ns());
    d0 = s.deadline;
    display_pacing_wait_at(s, 2.0);
    EXPECT_EQ(s.deadline - d0, 8333000);
    s = pacing_state_start(engine_now_ns() - 20000000);
    display_pacing_wait_at(s, 2.0);
    EXPECT_EQ(pace_lag_ns(), 0);

    // Speeds of 16667 and above are not paced at all.
    s = pacing_state_start(0);
    display_pacing_wait_at(s, 1e6);
    EXPECT_EQ(s.deadline, 0);
}

TEST(HostClock, CountsAt46875MHz) {
    struct Case {
        int64_t ns;
        uint64_t counts;
    } cases[] = {{0, 0}, {63, 2}, {64, 3}, {1000000, 46875}, {1000000000, 46875000},
                 {INT64_MAX, (uint64_t(INT64_MAX) / 64) * 3 + (uint64_t(INT64_MAX) % 64) * 3 / 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(host_clock_counts(c.ns), c.counts) << c.ns;
    }
    host_clock_set_time(1000);
    uint64_t t = host_clock_time();
    EXPECT_GE(t, 1000u);
    EXPECT_LT(t, 1000u + 46875u * 50); // within 50 ms
    EXPECT_FALSE(rt_display_refresh(nullptr, nullptr));
}

} // namespace

namespace {

// With PORT_REALTIME the host clock drives everything: timers are host threads sleeping in real
// time, the clock calls return host time and retraces come whether or not the game is idle.
TEST_F(FrameClock, RealTimeTimersAndRetraces) {
    SetSwitch("PORT_REALTIME", "1");
    OSMesgQueue q;
    OSMesg slot;
    ultra_create_mesg_queue(&q, &slot, 1);
    std::atomic<int64_t> waited{0};
    std::atomic<bool> release{false};
    auto* game = Make(240, 10, [&] {
        int64_t t0 = engine_now_ns();
        timer_set(nullptr, 46875 * 20, 0, &q, M(1)); // 20 ms
        ultra_recv_mesg(&q, nullptr, OS_MESG_BLOCK);
        waited = engine_now_ns() - t0;
        while (!release) { // busy: retraces go on regardless
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([&] { return waited.load() != 0; }));
    EXPECT_GE(waited.load(), 20000000);
    uint64_t c0 = clock_get_time();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(clock_get_time() - c0, 46875u * 10);
    clock_start();
    EXPECT_TRUE(WaitFor([] { return clock_retrace_count() >= 3; }));
    release = true;
    rt_request_stop();
    clock_reset_for_tests();
    SetSwitch("PORT_REALTIME", nullptr);
}

} // namespace

namespace {

bool frozen_picture(uint64_t* retrace, size_t* repeats) {
    *retrace = 0;
    *repeats = 0;
    return true;
}

std::atomic<int> g_published{0};
void count_publish(const uint8_t*) {
    g_published++;
}

// The freeze watch reports a picture that stays unchanged for the set number of retraces, then
// waits twice as long before the next report; the per-retrace duties run at every retrace.
TEST_F(FrameClock, FreezeWatchReportsAStillPicture) {
    SetSwitch("PORT_SPEED", "max");
    SetSwitch("PORT_FREEZE_CHECK", "1");
    SetSwitch("PORT_FREEZE_FRAMES", "3");
    ClockRetraceHooks hooks;
    hooks.last_new_picture = frozen_picture;
    hooks.publish_pads = count_publish;
    clock_set_retrace_hooks(hooks);
    g_published = 0;
    testing::internal::CaptureStderr();
    clock_start();
    ASSERT_TRUE(WaitFor([] { return clock_retrace_count() >= 20; }));
    rt_request_stop();
    clock_reset_for_tests();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[freeze] frame 4: picture unchanged since frame 0; game threads:\n[threads] token: -1\n"),
              std::string::npos) << err;
    EXPECT_NE(err.find("[freeze] frame 9: picture unchanged"), std::string::npos) << err; // R = 2 * 4 - 0
    EXPECT_EQ(err.find("[freeze] frame 5:"), std::string::npos) << err;
    EXPECT_GE(g_published.load(), 20);
    SetSwitch("PORT_SPEED", nullptr);
    SetSwitch("PORT_FREEZE_CHECK", nullptr);
    SetSwitch("PORT_FREEZE_FRAMES", nullptr);
}

} // namespace
