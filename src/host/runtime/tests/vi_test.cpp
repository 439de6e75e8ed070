#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/vi.h"

namespace {

struct Cmd {
    uint64_t w0;
    uint64_t w1;
};

// What the fake renderer saw.
struct Seen {
    std::vector<std::vector<Cmd>> lists;
    std::unordered_map<const void*, uint64_t> stamps;
    bool wide = false;
    int resets = 0;
};
Seen* g_seen = nullptr;

void record_draw(const void* dl) {
    const auto* c = static_cast<const Cmd*>(dl);
    std::vector<Cmd> list;
    for (; (c->w0 >> 24) != 0xDF; c++) {
        list.push_back(*c);
    }
    list.push_back(*c);
    g_seen->lists.push_back(list);
}

class Vi : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("PORT_REALTIME", "1", 1);  // swaps and task starts return at once
        setenv("PORT_ASYNC_TASKS", "1", 1);
        unsetenv("PORT_SHOT_AT");
        unsetenv("PORT_LOOP_WINDOW");
        rt_env_reset_for_tests();
        sp_task_reset_for_tests();
        vi_reset_for_tests();
        clock_set_retrace_for_tests(10);
        g_seen = &seen;
        ViHooks hooks;
        hooks.draw = record_draw;
        hooks.interp_reset = [] { g_seen->resets++; };
        hooks.framebuffer_stamp = [](const void* fb) {
            auto it = g_seen->stamps.find(fb);
            return it == g_seen->stamps.end() ? uint64_t{0} : it->second;
        };
        hooks.last_frame_wide = [] { return g_seen->wide; };
        vi_set_hooks(hooks);
        fb.assign(320 * 240, 0);
        other.assign(320 * 240, 0);
    }
    void TearDown() override {
        vi_reset_for_tests();
        sp_task_reset_for_tests();
        clock_set_retrace_for_tests(0);
        unsetenv("PORT_REALTIME");
        unsetenv("PORT_ASYNC_TASKS");
        unsetenv("PORT_SHOT_AT");
        unsetenv("PORT_LOOP_WINDOW");
        rt_env_reset_for_tests();
        g_seen = nullptr;
    }
    // The strip images (G_SETTIMG) of the last drawn list.
    std::vector<const void*> Images() {
        std::vector<const void*> images;
        for (const Cmd& c : seen.lists.back()) {
            if ((c.w0 >> 24) == 0xFD) {
                images.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(c.w1)));
            }
        }
        return images;
    }

    Seen seen;
    std::vector<uint16_t> fb;
    std::vector<uint16_t> other;
};

TEST_F(Vi, SwapIsTakenOnlyAfterTheQueuedGraphicsTaskAndThenNeedsNoCpuPresent) {
    OSTask task{};
    task.t.type = M_GFXTASK;
    sp_task_start(&task);
    vi_swap_buffer(fb.data());
    vi_present();
    EXPECT_EQ(vi_get_current_framebuffer(), nullptr);

    seen.stamps[fb.data()] = 7;  // the queued display list draws into the buffer
    sp_task_drain();
    vi_present();
    EXPECT_EQ(vi_get_current_framebuffer(), fb.data());
    EXPECT_TRUE(seen.lists.empty());
}

// Under the frame clock a swap waits for the main thread however late it comes (a game thread
// that went on would find the old buffer still shown, and its frames would fall on other retraces
// on a loaded machine than on a fast one); a stop request ends the wait.
TEST_F(Vi, UnderTheFrameClockASwapWaitsUntilTakenOrTheRunStops) {
    unsetenv("PORT_REALTIME");
    rt_env_reset_for_tests();
    seen.stamps[fb.data()] = 7;
    std::atomic<bool> returned{false};
    std::thread game([&] {
        vi_swap_buffer(fb.data());
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_FALSE(returned) << "the swap went on before the main thread took it";
    vi_present();
    game.join();
    EXPECT_EQ(vi_get_current_framebuffer(), fb.data());

    std::thread stopped([&] { vi_swap_buffer(other.data()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rt_request_stop();
    stopped.join();
    EXPECT_EQ(vi_get_current_framebuffer(), fb.data());
    run_state_set_stop(false);
}

TEST_F(Vi, BufferNoDisplayListDrewIsPresentedOnEverySwapAndARepeatedStampToo) {
    for (int i = 1; i <= 3; i++) {
        vi_swap_buffer(fb.data());
        vi_present();
        EXPECT_EQ(seen.lists.size(), static_cast<size_t>(i));
    }
    EXPECT_EQ(seen.resets, 3);
    // The buffer is its own colour image, marked (G_NOOP kind 81) as holding the picture, so the
    // renderer draws the strips copied from it onto itself.
    ASSERT_GE(seen.lists.back().size(), 3u);
    EXPECT_EQ(seen.lists.back()[1].w0, 0x00510001u);
    EXPECT_EQ(seen.lists.back()[2].w0, 0xFF10013Fu);
    EXPECT_EQ(seen.lists.back()[2].w1, reinterpret_cast<uintptr_t>(fb.data()));
    // The strips come from a copy of the buffer taken as it is shown (game threads may be drawing
    // into the buffer meanwhile); strip k starts 6 rows further down.
    ASSERT_EQ(Images().size(), 40u);
    EXPECT_NE(Images()[0], fb.data());
    EXPECT_EQ(Images()[1], static_cast<const uint16_t*>(Images()[0]) + 1920);

    seen.stamps[other.data()] = 4;  // drawn by a display list, presented once ...
    vi_swap_buffer(other.data());
    vi_present();
    EXPECT_EQ(seen.lists.size(), 3u);
    vi_swap_buffer(other.data());  // ... and swapped again with no new drawing: the CPU drew it
    vi_present();
    EXPECT_EQ(seen.lists.size(), 4u);
}

TEST_F(Vi, BufferDrawnInPlaceIsPresentedAgainAtMostOncePerRetraceWhenItChanged) {
    vi_swap_buffer(fb.data());
    vi_present();
    ASSERT_EQ(seen.lists.size(), 1u);
    vi_present();  // unchanged
    EXPECT_EQ(seen.lists.size(), 1u);

    clock_set_retrace_for_tests(11);
    fb[500] = 0x1234;
    vi_present();
    EXPECT_EQ(seen.lists.size(), 2u);
    fb[501] = 0x4321;
    vi_present();  // same retrace: not looked at again
    EXPECT_EQ(seen.lists.size(), 2u);

    clock_set_retrace_for_tests(12);
    vi_present();
    EXPECT_EQ(seen.lists.size(), 3u);
    clock_set_retrace_for_tests(13);
    vi_present();  // nothing changed
    EXPECT_EQ(seen.lists.size(), 3u);

    clock_set_retrace_for_tests(14);
    vi_set_black(1);
    vi_present();  // the black flag changed
    EXPECT_EQ(seen.lists.size(), 4u);

    seen.stamps[fb.data()] = 9;  // a display list drew it since: not the CPU's picture
    clock_set_retrace_for_tests(15);
    vi_set_black(0);
    vi_present();
    EXPECT_EQ(seen.lists.size(), 4u);
}

TEST_F(Vi, RepeatLineAndBlackChooseTheStripImages) {
    for (int x = 0; x < 320; x++) {
        fb[x] = static_cast<uint16_t>(x + 1);
    }
    fb[320 * 100] = 0xFFFF;

    vi_set_repeat_line(1);
    vi_swap_buffer(fb.data());
    vi_present();
    auto images = Images();
    ASSERT_EQ(images.size(), 40u);
    const auto* strip = static_cast<const uint16_t*>(images[0]);
    for (const void* image : images) {
        EXPECT_EQ(image, strip);
    }
    for (int row = 0; row < 6; row++) {
        EXPECT_EQ(std::memcmp(strip + row * 320, fb.data(), 640), 0) << row;
    }

    vi_set_black(1);  // black wins over repeat-line
    vi_swap_buffer(fb.data());
    vi_present();
    images = Images();
    const auto* black = static_cast<const uint16_t*>(images[0]);
    EXPECT_NE(black, strip);
    for (const void* image : images) {
        EXPECT_EQ(image, black);
    }
    for (int i = 0; i < 320 * 6; i++) {
        ASSERT_EQ(black[i], 0);
    }

    vi_set_mode(nullptr);  // a mode switches repeat-line off
    vi_set_black(0);
    fb[1920 + 5] = 0x1234;
    vi_swap_buffer(fb.data());
    vi_present();
    images = Images();
    EXPECT_EQ(std::memcmp(images[0], fb.data(), 320 * 6 * 2), 0);
    EXPECT_EQ(static_cast<const uint16_t*>(images[1])[5], 0x1234);
}

TEST_F(Vi, XScaleStretchesTheFirstColumnsOverTheWidth) {
    struct Case {
        float x;
        uint64_t dsdx;
    };
    for (Case c : {Case{1.0f, 1024}, Case{0.1f, 1024}, Case{0.5f, 512}, Case{0.75f, 768}, Case{2.0f, 1024}}) {
        vi_set_x_scale(c.x);
        vi_swap_buffer(fb.data());
        vi_present();
        uint64_t step = 0;
        for (const Cmd& cmd : seen.lists.back()) {
            if ((cmd.w0 >> 24) == 0xF1) {
                step = cmd.w1;
            }
        }
        EXPECT_EQ(step >> 16, c.dsdx) << c.x;
        EXPECT_EQ(step & 0xFFFF, 1024u);
    }
}

TEST_F(Vi, OneColourBufferAfterAWideFrameIsOneStrip) {
    seen.wide = true;
    std::fill(fb.begin(), fb.end(), 0x0841);
    vi_swap_buffer(fb.data());
    vi_present();
    EXPECT_EQ(seen.lists.back().size(), 10u + 10u + 2u);
    fb[76799] = 0;  // no longer one colour
    vi_swap_buffer(fb.data());
    vi_present();
    EXPECT_EQ(Images().size(), 40u);
    seen.wide = false;
    std::fill(fb.begin(), fb.end(), 0x0841);
    vi_swap_buffer(fb.data());
    vi_present();
    EXPECT_EQ(Images().size(), 40u);
}

TEST_F(Vi, FramebufferQuestionNeedsTwoKnownBuffers) {
    EXPECT_EQ(vi_is_framebuffer(fb.data()), -1);
    vi_swap_buffer(fb.data());
    EXPECT_EQ(vi_is_framebuffer(fb.data()), -1);
    vi_swap_buffer(other.data());
    EXPECT_EQ(vi_is_framebuffer(fb.data()), 1);
    EXPECT_EQ(vi_is_framebuffer(other.data()), 1);
    EXPECT_EQ(vi_is_framebuffer(fb.data() + 1), 0);
}

TEST_F(Vi, ShotFramesAreSortedAndEndAtTheFirstNonNumber) {
    setenv("PORT_SHOT_AT", "300,100,x,500", 1);
    screenshot_frames_init();
    struct Step {
        uint64_t frame;
        bool due;
    };
    for (Step s : {Step{99, false}, Step{100, true}, Step{100, false}, Step{299, false}, Step{450, true},
                   Step{500, false}, Step{100000, false}}) {
        EXPECT_EQ(screenshot_frame_due(s.frame), s.due) << s.frame;
    }
}

TEST_F(Vi, PictureIsNewAgainOnlyAfterTheLoopWindow) {
    uint64_t last = 0;
    size_t loops = 0;
    EXPECT_FALSE(picture_last_new(&last, &loops));
    clock_set_retrace_for_tests(1000);
    picture_track(1);
    clock_set_retrace_for_tests(1600);  // 600 later: still known
    picture_track(1);
    ASSERT_TRUE(picture_last_new(&last, &loops));
    EXPECT_EQ(last, 1000u);
    clock_set_retrace_for_tests(2201);  // 601 later: new again
    picture_track(1);
    picture_last_new(&last, &loops);
    EXPECT_EQ(last, 2201u);
}

TEST_F(Vi, KnownPicturesCyclingAfterANewOneCountEachOnce) {
    uint64_t n = 100;
    for (uint64_t h : {1, 2, 3}) {
        clock_set_retrace_for_tests(n++);
        picture_track(h);
    }
    clock_set_retrace_for_tests(n++);
    picture_track(9);  // new
    for (int round = 0; round < 3; round++) {
        for (uint64_t h : {1, 2, 3}) {
            clock_set_retrace_for_tests(n++);
            picture_track(h);
        }
    }
    uint64_t last = 0;
    size_t loops = 0;
    ASSERT_TRUE(picture_last_new(&last, &loops));
    EXPECT_EQ(last, 103u);
    EXPECT_EQ(loops, 3u);
}

}  // namespace
