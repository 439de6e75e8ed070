#include <algorithm>
#include <atomic>

#include "fake_threads.h"
#include "host/runtime/host_clock.h"
#include "host/runtime/pacing.h"
#include "host/runtime/rsp_tasks.h"

using fake::Log;
using fake::M;
using fake::Make;
using fake::SetSwitch;
using fake::V;
using fake::WaitFor;
using fake::WaitIdle;

namespace {

std::atomic<int> g_presented{0};
std::atomic<int> g_direct{0};
std::atomic<void*> g_must_draw{nullptr};
std::atomic<int> g_skipped{0};

void count_present(void*, bool) {
    g_presented++;
}
bool must_draw(void* dl) {
    return dl == g_must_draw.load();
}
void count_direct(void*) {
    g_direct++;
}
void count_skipped() {
    g_skipped++;
}

class TaskQueue : public testing::Test {
protected:
    void SetUp() override {
        sp_task_reset_for_tests();
        clock_reset_for_tests();
        g_presented = 0;
        g_direct = 0;
        g_must_draw = nullptr;
        SpDrainHooks hooks;
        hooks.interp_present_task = count_present;
        hooks.engine_must_draw = must_draw;
        hooks.engine_draw_frame = count_direct;
        sp_set_drain_hooks(hooks);
        ultra_create_mesg_queue(&events_, slots_, 32);
        ultra_set_event_mesg(OS_EVENT_SP, &events_, M(4));
        ultra_set_event_mesg(OS_EVENT_DP, &events_, M(9));
    }
    void TearDown() override {
        ASSERT_TRUE(WaitIdle());
        ultra_set_event_mesg(OS_EVENT_SP, nullptr, nullptr);
        ultra_set_event_mesg(OS_EVENT_DP, nullptr, nullptr);
        sp_task_reset_for_tests();
    }
    std::string Events() {
        std::string out;
        OSMesg m;
        while (ultra_recv_mesg(&events_, &m, OS_MESG_NOBLOCK) == 0) {
            if (!out.empty()) {
                out += ' ';
            }
            out += std::to_string(V(m));
        }
        return out;
    }
    // Drains on this (the main) thread until the game has started and finished n tasks.
    void DrainUntil(uint64_t n) {
        ASSERT_TRUE(WaitFor([&] {
            if (sp_task_wait(1)) {
                sp_task_drain();
            }
            return sp_task_counts().completed >= n;
        }));
    }
    OSMesgQueue events_;
    OSMesg slots_[32];
};

OSTask MakeTask(uint32_t type, uintptr_t data = 0x1000) {
    OSTask t{};
    t.t.type = type;
    t.t.data_ptr = reinterpret_cast<u64*>(data);
    return t;
}

// Under the frame clock the starting thread keeps the run token until the main thread's drain has
// finished the task and posted DP, then SP.
TEST_F(TaskQueue, StartBlocksHoldingTheTokenUntilDrained) {
    Log log;
    OSTask task = MakeTask(M_GFXTASK);
    auto* other = Make(301, 5, [&] { log.Add("other"); });
    auto* game = Make(300, 10, [&] {
        ultra_start_thread(&other->os);
        sp_task_start(&task);
        log.Add("returned");
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([] { return sp_task_pending(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(log.Entries().empty()) << log.Joined();
    EXPECT_EQ(ultra_token_holder_id(), 300);
    EXPECT_FALSE(ultra_game_is_idle());
    EXPECT_EQ(Events(), "");
    sp_task_drain();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "returned other");
    EXPECT_EQ(Events(), "9 4");
    EXPECT_EQ(g_presented, 1);
    SpTaskCounts c = sp_task_counts();
    EXPECT_EQ(c.submitted, 1u);
    EXPECT_EQ(c.completed, 1u);
    EXPECT_EQ(c.queued, 0u);
}

// A dropped task counts as done unrun and unanswered: its starter goes on, the drain finds nothing.
TEST_F(TaskQueue, ADroppedTaskLetsItsStarterGoOnUnrun) {
    Log log;
    OSTask task = MakeTask(M_GFXTASK);
    auto* game = Make(302, 10, [&] {
        sp_task_start(&task);
        log.Add("returned");
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([] { return sp_task_pending(); }));
    sp_task_drop_queued_for_tests();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log.Joined(), "returned");
    sp_task_drain();
    EXPECT_EQ(g_presented, 0);
    EXPECT_EQ(Events(), "");
    SpTaskCounts c = sp_task_counts();
    EXPECT_EQ(c.submitted, 1u);
    EXPECT_EQ(c.completed, 1u);
    EXPECT_EQ(c.queued, 0u);
}

// One grey macroblock (only the DC coefficients, 1024, with tables of ones): pixels 0x8421.
struct GreyMacroblock {
    int16_t coefficients[6 * 64] = {};
    uint16_t ones[64];
    JpegTaskRecord record;
    GreyMacroblock() {
        for (int b = 0; b < 6; b++) {
            coefficients[64 * b] = 1024;
        }
        std::fill(std::begin(ones), std::end(ones), uint16_t{1});
        record = {coefficients, 1, 2, ones, ones, ones};
    }
    bool Decoded() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(coefficients);
        return bytes[0] == 0x84 && bytes[1] == 0x21 && bytes[510] == 0x84 && bytes[511] == 0x21;
    }
};

// A picture-decoding task with nothing outstanding runs on the game thread itself; with
// PORT_JPEG_ON_WINDOW_THREAD it goes through the queue and the drain decodes it. An audio list
// runs in the drain. Audio and unknown types post only SP.
TEST_F(TaskQueue, PictureDecodingInlineOrQueued) {
    GreyMacroblock inlinePicture;
    OSTask jpeg = MakeTask(M_NJPEGTASK, reinterpret_cast<uintptr_t>(&inlinePicture.record));
    std::atomic<bool> done{false};
    auto* game = Make(310, 10, [&] {
        sp_task_load(&jpeg);
        sp_task_start(nullptr); // the loaded task
        done = true;
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_EQ(Events(), "4");
    EXPECT_EQ(sp_task_counts().completed, 1u);
    EXPECT_TRUE(inlinePicture.Decoded());
    ASSERT_TRUE(WaitIdle());

    SetSwitch("PORT_JPEG_ON_WINDOW_THREAD", "1");
    acmd_reset_for_tests();
    GreyMacroblock queuedPicture;
    jpeg = MakeTask(M_NJPEGTASK, reinterpret_cast<uintptr_t>(&queuedPicture.record));
    // The audio list clears 16 bytes of DMEM and saves them over a host-order buffer.
    alignas(8) static int16_t saved[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    static Acmd list[2] = {{0x02000000u, 16u}, {0x15010000u, 0}};
    list[1].w1 = acmd_bind_host_address(&list[1], saved, 0);
    OSTask audio = MakeTask(M_AUDTASK, reinterpret_cast<uintptr_t>(list));
    audio.t.data_size = sizeof list;
    OSTask odd = MakeTask(7);
    done = false;
    auto* game2 = Make(311, 10, [&] {
        sp_task_start(&jpeg);
        sp_task_start(&audio);
        sp_task_start(&odd);
        done = true;
    });
    ultra_start_thread(&game2->os);
    ASSERT_TRUE(WaitFor([] { return sp_task_pending(); }));
    EXPECT_EQ(Events(), "");
    EXPECT_FALSE(queuedPicture.Decoded());
    DrainUntil(4);
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_EQ(Events(), "4 4 4");
    EXPECT_EQ(g_presented, 0);
    EXPECT_TRUE(queuedPicture.Decoded());
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[7], 0);
    SetSwitch("PORT_JPEG_ON_WINDOW_THREAD", nullptr);
    acmd_reset_for_tests();
}

// At speed 4 only every fourth graphics task is drawn; the others count neither as drawn nor as
// skipped, except a list the interpreter must draw.
TEST_F(TaskQueue, SpeedFourDrawsEveryFourthTask) {
    SetSwitch("PORT_SPEED", "4");
    std::vector<OSTask> tasks;
    for (uintptr_t i = 0; i < 9; i++) {
        tasks.push_back(MakeTask(M_GFXTASK, 0x1000 + i));
    }
    g_must_draw = tasks[6].t.data_ptr;
    auto* game = Make(320, 10, [&] {
        for (auto& t : tasks) {
            sp_task_start(&t);
        }
    });
    ultra_start_thread(&game->os);
    DrainUntil(tasks.size());
    EXPECT_EQ(g_presented, 3); // tasks 0, 4 and 8
    EXPECT_EQ(g_direct, 1);    // task 6
    SpDrawCounts d = sp_draw_counts();
    EXPECT_EQ(d.graphics, 9u);
    EXPECT_EQ(d.drawn, 3u);
    EXPECT_EQ(d.skipped, 0u);
    EXPECT_EQ(Events(), "9 4 9 4 9 4 9 4 9 4 9 4 9 4 9 4 9 4");
    SetSwitch("PORT_SPEED", nullptr);
}

// With a lag above one retrace at speed 1, of three tasks in a row at most two are skipped; each
// skipped task tells the interpolation (whose series of the frame before must end).
TEST_F(TaskQueue, LagSkipsAtMostTwoInARow) {
    struct Case {
        const char* noFrameSkip;
        int presented;
    } cases[] = {{nullptr, 2}, {"1", 6}, {"0", 2}};
    for (const Case& c : cases) {
        SetSwitch("PORT_NO_FRAME_SKIP", c.noFrameSkip);
        sp_task_reset_for_tests();
        SpDrainHooks hooks;
        hooks.interp_present_task = count_present;
        hooks.interp_task_skipped = count_skipped;
        sp_set_drain_hooks(hooks);
        g_presented = 0;
        g_skipped = 0;
        PacingState late = pacing_state_start(engine_now_ns() - 60000000);
        display_pacing_wait_at(late, 1.0); // publishes a lag of about 43 ms
        ASSERT_GT(pace_lag_ns(), 16666667);
        std::vector<OSTask> tasks(6, MakeTask(M_GFXTASK));
        auto* game = Make(330, 10, [&] {
            for (auto& t : tasks) {
                sp_task_start(&t);
            }
        });
        ultra_start_thread(&game->os);
        DrainUntil(tasks.size());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(g_presented, c.presented) << (c.noFrameSkip ? c.noFrameSkip : "unset");
        EXPECT_EQ(g_skipped, 6 - c.presented) << (c.noFrameSkip ? c.noFrameSkip : "unset");
        SpDrawCounts d = sp_draw_counts();
        EXPECT_EQ(d.drawn + d.skipped, 6u);
        Events();
    }
    SetSwitch("PORT_NO_FRAME_SKIP", nullptr);
    PacingState onTime = pacing_state_start(engine_now_ns());
    display_pacing_wait_at(onTime, 1.0);
}

// The drain's wait: false on time-out and after a stop; a stop also releases a waiting starter.
TEST_F(TaskQueue, WaitTimesOutAndStopReleasesStarter) {
    int64_t t0 = engine_now_ns();
    EXPECT_FALSE(sp_task_wait(5));
    EXPECT_GE(engine_now_ns() - t0, 4000000);
    OSTask task = MakeTask(M_GFXTASK);
    std::atomic<bool> returned{false};
    auto* game = Make(340, 10, [&] {
        sp_task_start(&task);
        returned = true;
    });
    ultra_start_thread(&game->os);
    ASSERT_TRUE(WaitFor([] { return sp_task_pending(); }));
    EXPECT_FALSE(returned);
    rt_request_stop();
    EXPECT_FALSE(sp_task_wait(100));
    ASSERT_TRUE(WaitFor([&] { return returned.load(); }));
    clock_reset_for_tests();
    EXPECT_EQ(sp_task_yielded(&task), 0);
}

// A stop frame ends the process with code 0 once its graphics task has been drawn.
TEST(TaskQueueDeath, StopFrameEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sp_task_reset_for_tests();
            sp_set_stop_frame(0);
            static OSTask task = MakeTask(M_GFXTASK);
            std::thread starter([] { sp_task_start(&task); });
            starter.detach();
            while (!sp_task_wait(10)) {
            }
            sp_task_drain();
            std::_Exit(5);
        },
        testing::ExitedWithCode(0), "\\[stop\\] reached frame 0");
}

} // namespace
