#include <atomic>

#include "fake_gfx_thread.h"
#include "kernel_testing.h"

#include "kernel/game_os.h"
#include "kernel/sched.h"

using namespace KernelTesting;

namespace {

class SchedTest : public KernelTest {};

void InitTask(SchedTask* t, uint32_t type) {
    std::memset(t, 0, sizeof *t);
    t->task.t.type = type;
    Os_CreateMesgQueue(&t->reply, &t->slot, 1);
}

uint32_t Reply(SchedTask* t) {
    uint32_t m = 0;
    return Os_RecvMesg(&t->reply, &m, OS_MESG_NOBLOCK) == 0 ? m : 0;
}

// A graphics task submitted while the slot is busy waits and is promoted at the next retrace; a
// picture task is not taken while the slot is busy; an audio task waits for the retrace and, with
// a task running then, starts when that task's completion arrives.
TEST_F(SchedTest, SlotsQueuesAndRetraces) {
    FakeCart().Load();
    static uint32_t g2_reply, g2_state, picture_taken, audio_reply, audio_state, busy_state;
    static SchedTask* queued_after_submit;
    ASSERT_TRUE(BootAndRun([] {
        static SchedClient me;
        Sched_InitClient(&me, 1, 4);
        Sched_AddClient(&me);
        SchedState* s = Sched_GetState();
        static SchedTask busy, g2, picture, audio;
        InitTask(&busy, M_GFXTASK);
        InitTask(&g2, M_GFXTASK);
        InitTask(&picture, M_NJPEGTASK);
        InitTask(&audio, M_AUDTASK);
        s->graphics_slot = &busy;
        Sched_SubmitTask(&g2, 1);
        queued_after_submit = s->queued_graphics;
        Sched_SubmitTask(&picture, 1);
        picture_taken = s->graphics_slot == &picture || s->queued_graphics == &picture;
        s->graphics_slot = nullptr;  // the busy task went away
        Sched_WaitMessage(&me);      // a retrace: g2 promoted and run
        Sched_WaitMessage(&me);
        g2_reply = Reply(&g2);
        g2_state = g2.state;
        // A task runs while the audio task waits for the retrace.
        busy.state = 1;
        busy.rdp_state = 1;
        s->running = &busy;
        Sched_SubmitTask(&audio, 0);
        Sched_WaitMessage(&me);  // yield asked of the running task, the audio task waits
        busy_state = busy.state;
        audio_state = audio.state;
        ultra_post_event(OS_EVENT_SP);  // the running task completes
        Sched_WaitMessage(&me);
        audio_reply = Reply(&audio);
    }));
    EXPECT_NE(queued_after_submit, nullptr);
    EXPECT_FALSE(picture_taken);
    EXPECT_EQ(g2_reply, kMsgDone);
    EXPECT_EQ(g2_state, 3u);
    EXPECT_EQ(busy_state, 2u);
    EXPECT_EQ(audio_state, 0u);
    EXPECT_EQ(audio_reply, kMsgDone);
}

// After a pre-reset the graphics thread answers no more requests and the solid screen fades to
// black over 16 retraces.
TEST_F(SchedTest, PreResetFade) {
    FakeCart().Load();
    static uint16_t first_step, step14, last;
    static bool answered_before, answered_after;
    ASSERT_TRUE(BootAndRun([] {
        static SchedClient me;
        Sched_InitClient(&me, 1, 4);
        Sched_AddClient(&me);
        Video_SetFillColor(0xFFFF);
        static FrameRequest solid{1, 0, 1, 1, nullptr, 0, nullptr};
        func_80001F34(&solid);
        func_80001F08();
        GfxTask_WaitFrames(1);  // shows the solid screen
        answered_before = true;
        ultra_post_event(OS_EVENT_PRENMI);
        for (int i = 0; i < 50 && Video_GetFillColor() == 0xFFFF; i++) {
            Sched_WaitMessage(&me);
        }
        first_step = Video_GetFillColor();
        // Retraces counted from here: the fade thread (above this one) has handled each before
        // this thread sees it.
        while (Sched_PollMessage(&me) != kMsgNull) {
        }
        func_80001F34(&solid);
        for (int i = 1; i <= 16; i++) {
            Sched_WaitMessage(&me);
            if (i == 14) {
                step14 = Video_GetFillColor();
            }
            if (i == 15) {
                last = Video_GetFillColor();
            }
        }
        uint32_t m = 0;
        answered_after = Os_RecvMesg(GfxTask_DoneQueue(), &m, OS_MESG_NOBLOCK) == 0;
        last = Video_GetFillColor();
    }));
    EXPECT_TRUE(answered_before);
    EXPECT_FALSE(answered_after);
    EXPECT_EQ(first_step, uint16_t((29 << 11) | (29 << 6) | (29 << 1) | 1));
    EXPECT_EQ(step14, uint16_t((1 << 11) | (1 << 6) | (1 << 1) | 1));
    EXPECT_EQ(last, 0x0001);
    EXPECT_EQ(Recorder::Get().Count("audio-prereset"), 1);
}

// A boot after another (the tests boot many times in one process) starts its graphics thread
// without the frame the last boot left in flight (a pre-reset stops the retraces it waits for):
// the picture decoder, which waits for the graphics thread to be idle, goes on at once.
TEST_F(SchedTest, ASecondBootStartsWithoutTheFirstBootsFrame) {
    FakeCart().Load();
    static bool idle_during, idle_after_boot;
    ASSERT_TRUE(BootAndRun([] {
        static FrameRequest solid{1, 0, 1, 1, nullptr, 0, nullptr};
        func_80001F34(&solid);
        ultra_post_event(OS_EVENT_PRENMI);
        idle_during = Video_IsIdle();
    }));
    ASSERT_TRUE(BootAndRun([] { idle_after_boot = Video_IsIdle(); }));
    EXPECT_FALSE(idle_during);
    EXPECT_TRUE(idle_after_boot);
}

// The tests' graphics thread answers each request at once, logs it with a copy of its list and
// reports the retrace count the test sets.
TEST_F(SchedTest, FakeGraphicsThreadLogsRequestsWithTheirLists) {
    FakeCart().Load();
    FakeGfxThread fake;
    fake.SetRetraces(3);
    static int32_t retraces;
    static Gfx list[2];
    ASSERT_TRUE(BootAndRun([] {
        list[0] = Gfx{0xE7000000, 0};
        list[1] = Gfx{0xDF000000, 0};
        static FrameRequest request;
        request.min_retraces = 2;
        request.display_list = list;
        request.display_list_size = sizeof list;
        func_80001F34(&request);
        func_80001F08();
        list[0].w0 = 0;  // the log keeps its own copy
        retraces = Video_GetLastFrameRetraces();
        GfxTask_WaitFrames(1);
    }));
    EXPECT_EQ(retraces, 3);
    auto frames = fake.Frames();
    // Boot's own empty frames may come first; the request and the empty frame after it come last.
    ASSERT_GE(frames.size(), 2u);
    const LoggedFrame& drawn = frames[frames.size() - 2];
    EXPECT_FALSE(drawn.empty);
    EXPECT_EQ(drawn.request.min_retraces, 2);
    ASSERT_EQ(drawn.list.size(), 2u);
    EXPECT_EQ(drawn.list[0].w0, 0xE7000000u);
    EXPECT_TRUE(frames.back().empty);
    EXPECT_EQ(fake.ListFrames().size(), 1u);
}

// A thread below the presenting thread's priority runs while frames are presented only when they
// take a retrace: answered at once, the presenting thread never blocks and the lower thread never
// gets its turn.
TEST_F(SchedTest, APacedFakeGraphicsThreadLetsLowerThreadsRunBetweenFrames) {
    FakeCart().Load();
    // The round the lower thread ran in (a thread of an earlier boot may run late).
    static std::atomic<int> ran_in;
    static int round, frames_until_ran[2];
    for (FakeGfxThread::Pace pace : {FakeGfxThread::kAtOnce, FakeGfxThread::kPaced}) {
        FakeGfxThread fake(pace);
        round = pace + 1;
        ran_in = 0;
        ASSERT_TRUE(BootAndRun([] {
            static OSThread low[2];
            ultra_create_thread(&low[round - 1], 30, [](void* arg) { ran_in = int(reinterpret_cast<intptr_t>(arg)); },
                                reinterpret_cast<void*>(intptr_t(round)), nullptr, 5);
            ultra_start_thread(&low[round - 1]);
            int n = 0;
            for (; n < 200 && ran_in != round; n++) {
                GfxTask_WaitFrames(1);
            }
            frames_until_ran[round - 1] = ran_in == round ? n : -1;
        }));
    }
    EXPECT_EQ(frames_until_ran[FakeGfxThread::kAtOnce], -1);
    EXPECT_GE(frames_until_ran[FakeGfxThread::kPaced], 1);
    EXPECT_LE(frames_until_ran[FakeGfxThread::kPaced], 2);
}

} // namespace
