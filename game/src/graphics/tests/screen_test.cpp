// Screens on the booted kernel with the tests' graphics thread: open, fades, presents and close,
// with the frames' lists as the graphics thread got them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_gfx_thread.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/sched.h"
#include "kernel/video.h"
#include "host/runtime/vi.h"
#include "kernel_testing.h"
#include "testing/DlCapture.h"

using namespace KernelTesting;

namespace {

class ScreenTest : public KernelTest {};

// The fade colour commands (FB) of a frame's list, by their second word.
std::vector<uint32_t> FadeColors(const LoggedFrame& frame) {
    std::vector<uint32_t> out;
    Testing::DlCapture list(frame.list.data(), frame.list.data() + frame.list.size(), Testing::DlCapture::Calls::kKeep);
    for (const auto& c : list.Commands()) {
        if ((c.w0 >> 24) == 0xFB) {
            out.push_back(uint32_t(c.w1));
        }
    }
    return out;
}

struct Seen {
    void* dyn0 = nullptr;
    void* dyn1 = nullptr;
    void* write_after_alloc = nullptr;
    int32_t open_state = -1;
    int32_t state_after[4] = {};
    int32_t fade_in_on_clear = -1;
    int32_t fade_out_on_black = -1;
    bool closed = false;
    uint8_t indices[4] = {};
};
Seen g_seen;

TEST_F(ScreenTest, OpenFadeInPresentAndClose) {
    FakeCart().Load();
    FakeGfxThread fake;
    fake.SetRetraces(2);
    g_seen = Seen{};
    ASSERT_TRUE(BootAndRun([] {
        Gfx_AllocDisplayLists(100352, 0);
        g_seen.dyn0 = Gfx_GetDisplayListBuffer()->buffers[0];
        g_seen.dyn1 = Gfx_GetDisplayListBuffer()->buffers[1];
        g_seen.write_after_alloc = gGfxWritePos;
        ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
        Screen_SetFillColor(0xF800);  // no context yet: nothing
        Screen_Open(screen);
        g_seen.open_state = Screen_GetFadeState();
        g_seen.fade_out_on_black = Screen_FadeOut(4);
        Screen_SetFillColor(0xF800);  // red, the alpha bit forced
        Screen_FadeIn(2);
        for (int i = 0; i < 3; i++) {
            g_seen.indices[i] = uint8_t(screen->frame_buffer_index);
            Screen_BeginDraw();
            Screen_PresentFrame();
            g_seen.state_after[i] = Screen_GetFadeState();
        }
        g_seen.fade_in_on_clear = Screen_FadeIn(2);
        Screen_Close();
        g_seen.closed = Screen_GetCurrent() == nullptr;
        Screen_Close();  // no context: nothing
        Gfx_FreeDisplayLists();
    }));
    EXPECT_EQ(g_seen.open_state, 1);
    EXPECT_EQ(g_seen.fade_out_on_black, 0);
    EXPECT_EQ(g_seen.fade_in_on_clear, 0);
    EXPECT_EQ(g_seen.state_after[0], 2);
    EXPECT_EQ(g_seen.state_after[1], 0);
    EXPECT_EQ(g_seen.state_after[2], 0);
    EXPECT_TRUE(g_seen.closed);
    EXPECT_EQ(g_seen.indices[0], 0);
    EXPECT_EQ(g_seen.indices[1], 1);
    EXPECT_EQ(g_seen.indices[2], 0);

    const auto frames = fake.ListFrames();
    ASSERT_EQ(frames.size(), 4u);  // three presents and the close
    // The lists start in "DYN1" and the open switches once more: the frames alternate from "DYN0".
    EXPECT_EQ(g_seen.write_after_alloc, g_seen.dyn1);
    EXPECT_EQ(frames[0].request.display_list, g_seen.dyn0);
    EXPECT_EQ(frames[1].request.display_list, g_seen.dyn1);
    EXPECT_EQ(frames[2].request.display_list, g_seen.dyn0);
    EXPECT_EQ(frames[0].request.min_retraces, 2);
    EXPECT_EQ(frames[0].request.resolution, 1);
    // Fade-in of 2: fully black, then half, then clear; red widened to 8 bits.
    EXPECT_EQ(FadeColors(frames[0]), (std::vector<uint32_t>{0xFF0000FF}));
    EXPECT_EQ(FadeColors(frames[1]), (std::vector<uint32_t>{0xFF000080}));
    EXPECT_TRUE(FadeColors(frames[2]).empty());
    // Every list ends with the full sync and the end of the list.
    for (const LoggedFrame& f : frames) {
        ASSERT_GE(f.list.size(), 2u);
        EXPECT_EQ(uint32_t(f.list[f.list.size() - 2].w0), 0xE9000000u);
        EXPECT_EQ(uint32_t(f.list.back().w0), 0xDF000000u);
    }
    // The close clears the frame with the fill colour.
    Testing::DlCapture close(frames[3].list.data(), frames[3].list.data() + frames[3].list.size(),
                             Testing::DlCapture::Calls::kKeep);
    bool cleared = false;
    for (const auto& c : close.Commands()) {
        cleared = cleared || (c.w0 == 0xF7000000 && c.w1 == 0xF801F801);
    }
    EXPECT_TRUE(cleared);
}

int32_t g_calls;
int32_t ReturnFiveFirst(int32_t) {
    return ++g_calls == 1 ? 5 : 0;
}
int32_t Never(int32_t) {
    ++g_calls;
    return 0;
}
// Answers 7 on its second frame, while the fade-in still runs.
int32_t EarlyResult(int32_t) {
    return ++g_calls == 2 ? 7 : 0;
}

struct RunSeen {
    int32_t three = -1, first = -1, faded = -1;
    int32_t three_calls = 0, first_calls = 0, faded_calls = 0;
    int32_t no_context_fade = -1;
    void* no_context_state = reinterpret_cast<void*>(1);
};
RunSeen g_run;

TEST_F(ScreenTest, RunFramesAndRunWithFades) {
    FakeCart().Load();
    FakeGfxThread fake;
    g_run = RunSeen{};
    ASSERT_TRUE(BootAndRun([] {
        g_run.no_context_fade = Screen_FadeIn(3);
        g_run.no_context_state = Screen_SetFadeState(2);
        Gfx_AllocDisplayLists(100352, 0);
        ScreenContext* screen = Screen_Create(0, 0, 3, 1, 1, 1);
        Screen_Open(screen);
        g_calls = 0;
        g_run.three = Screen_RunFrames(3, Never);
        g_run.three_calls = g_calls;
        g_calls = 0;
        g_run.first = Screen_RunFrames(0, ReturnFiveFirst);
        g_run.first_calls = g_calls;
        // Latched during a fade-in of 4: the fade-out of 2 starts once the screen is clear.
        g_calls = 0;
        Screen_SetFadeState(1);
        g_run.faded = Screen_RunWithFades(EarlyResult, 4, 2);
        g_run.faded_calls = g_calls;
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    EXPECT_EQ(g_run.no_context_fade, 0);
    EXPECT_EQ(g_run.no_context_state, nullptr);
    EXPECT_EQ(g_run.three, 0);
    EXPECT_EQ(g_run.three_calls, 3);
    EXPECT_EQ(g_run.first, 5);
    EXPECT_EQ(g_run.first_calls, 1);
    EXPECT_EQ(g_run.faded, 7);
    // Four frames of fade-in, then two of fade-out, and the frame that finds it black.
    EXPECT_EQ(g_run.faded_calls, 4 + 2 + 1);
    const auto frames = fake.ListFrames();
    // Three frame buffers in turn.
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0].request.frame_id, 0);
    EXPECT_EQ(frames[1].request.frame_id, 1);
    EXPECT_EQ(frames[2].request.frame_id, 2);
    EXPECT_EQ(frames[3].request.frame_id, 0);
}

// A leave asked for while the screen still fades in: the fade-in runs to its end and the fade-out
// follows, reaching black; a second ask is not taken, and setting the state drops a queued one.
TEST_F(ScreenTest, AFadeOutDuringTheFadeInFollowsIt) {
    FakeCart().Load();
    FakeGfxThread fake;
    static int32_t asked = -1, asked_again = -1, states[6] = {}, dropped_state = -1;
    ASSERT_TRUE(BootAndRun([] {
        Gfx_AllocDisplayLists(100352, 0);
        Screen_Open(Screen_Create(0, 0, 2, 0, 1, 1));
        Screen_SetFillColor(0);
        Screen_FadeIn(2);
        Screen_PresentFrame();
        asked = Screen_FadeOut(4);
        asked_again = Screen_FadeOut(1);
        for (int32_t& state : states) {
            Screen_PresentFrame();
            state = Screen_GetFadeState();
        }
        Screen_SetFadeState(1);
        Screen_FadeIn(2);
        Screen_FadeOut(2);
        Screen_SetFadeState(2);
        for (int i = 0; i < 3; i++) Screen_PresentFrame();
        dropped_state = Screen_GetFadeState();
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(asked_again, 0);
    // The fade-in's last frame, then the fade-out of 4 (its first frame clear), then black.
    const int32_t want[6] = {3, 3, 3, 3, 1, 1};
    for (int i = 0; i < 6; i++) EXPECT_EQ(states[i], want[i]) << i;
    EXPECT_EQ(dropped_state, 0) << "the queued fade-out went with the state set";
    const auto frames = fake.ListFrames();
    ASSERT_GE(frames.size(), 7u);
    const std::vector<std::vector<uint32_t>> alphas = {
        {0xFF}, {0x80}, {}, {0x3F}, {0x7F}, {0xBF}, {0xFF}};
    for (size_t i = 0; i < alphas.size(); i++) {
        std::vector<uint32_t> seen;
        for (uint32_t colour : FadeColors(frames[i])) seen.push_back(colour & 0xFF);
        EXPECT_EQ(seen, alphas[i]) << "frame " << i;
    }
}

// A fade of length 0 ends at the next frame end instead of dividing by zero.
TEST_F(ScreenTest, AZeroLengthFadeEndsAtTheNextFrame) {
    FakeCart().Load();
    FakeGfxThread fake;
    static int32_t after_in = -1, after_out = -1;
    ASSERT_TRUE(BootAndRun([] {
        Gfx_AllocDisplayLists(100352, 0);
        Screen_Open(Screen_Create(0, 0, 1, 0, 1, 1));
        Screen_FadeIn(0);
        Screen_PresentFrame();
        after_in = Screen_GetFadeState();
        Screen_SetFadeState(3);
        Screen_PresentFrame();
        after_out = Screen_GetFadeState();
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    EXPECT_EQ(after_in, 0);
    EXPECT_EQ(after_out, 1);
    const auto frames = fake.ListFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(FadeColors(frames[0]).empty());
    EXPECT_EQ(FadeColors(frames[1]), (std::vector<uint32_t>{0x000000FF}));
}

} // namespace

// A closed screen's frame buffers and lists go with its heap region: the next screen's opening frame
// shows the solid screen instead of the dead frame the previous request pointed at.
TEST_F(ScreenTest, TheNextScreenOpensWithoutTheClosedScreensFrame) {
    FakeCart().Load();
    static bool fill_after_close = false, fill_after_open = false;
    ASSERT_TRUE(BootAndRun([] {
        Heap_PushRegion(0x4F4C4453);
        Gfx_AllocDisplayLists(0x18000, 0);
        Screen_Open(Screen_Create(0, 1, 3, 1, 2, 1));
        for (int i = 0; i < 2; i++) {
            Screen_BeginDraw();
            Screen_PresentFrame();
        }
        Screen_Close();
        Gfx_FreeDisplayLists();
        Heap_PopRegion(0x4F4C4453);
        // The next screen's data lands where the old frame buffers and their records were.
        Heap_PushRegion(0x4E455753);
        const uint32_t size = 0x80000;
        auto* over = static_cast<uint8_t*>(Heap_Alloc(size, 0));
        if (over != nullptr) {
            std::memset(over, 0x01, size);
        }
        GfxTask_WaitFrames(1);
        fill_after_close = Video_IsShowingFill();
        Heap_PopRegion(0x4E455753);
        Gfx_AllocDisplayLists(0x18000, 0);
        Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
        fill_after_open = Video_IsShowingFill();
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    EXPECT_TRUE(fill_after_close);
    EXPECT_TRUE(fill_after_open);
}

// Each frame's buffer is known to the video interface as a screen picture from the frame that first
// draws into it, before it is shown: the third of three is drawn a frame before its first swap.
TEST_F(ScreenTest, EveryFrameBufferIsAScreenPictureBeforeItIsShown) {
    vi_reset_for_tests();
    FakeCart().Load();
    static int known[3] = {-2, -2, -2};
    ASSERT_TRUE(BootAndRun([] {
        Gfx_AllocDisplayLists(0x18000, 0);
        ScreenContext* screen = Screen_Create(0, 1, 3, 1, 2, 1);
        Screen_Open(screen);
        for (int i = 0; i < 3; i++) {
            Screen_BeginDraw();
            Screen_PresentFrame();
        }
        for (int i = 0; i < 3; i++) {
            known[i] = vi_is_framebuffer(screen->frame_buffers[i]->pixels);
        }
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    EXPECT_EQ(known[0], 1);
    EXPECT_EQ(known[1], 1);
    EXPECT_EQ(known[2], 1);
}
