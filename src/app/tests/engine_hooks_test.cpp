// The engine set-up's joins between the interpreter and its neighbours, made by the real
// engine_install_runtime_hooks (in the drain, sp_drain_hooks, and the display lists,
// dl_runtime_hooks): the lift's word arrays reach the renderer's registry, the video
// interface tells pictures a display list drew from buffers the game's code wrote, and the frame
// interpolation hears of every graphics task and of the game's display lists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fast/Gfx.h"
#include "fast/Interpreter.h"
#include "app/Engine.h"
#include "app/FrameRecording.h"
#include "app/Interpolation.h"
#include "host/address/address_hooks.h"
#include "host/dl/dl.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/vi.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/RenderingApiFakes.h"

namespace {

class EngineHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("PORT_REALTIME", "1", 1);  // a swap returns at once
        setenv("PORT_TRACE_VI", "1", 1);
        rt_env_reset_for_tests();
        sp_task_reset_for_tests();
        vi_reset_for_tests();
        clock_set_retrace_for_tests(10);
        Fast::gfx_word_arrays_clear_for_tests();
        engine_install_runtime_hooks();
        interp.Init(&window, &api, "Game", false, 640, 480, 0, 0);
    }
    void TearDown() override {
        interp.Destroy();
        vi_reset_for_tests();
        sp_task_reset_for_tests();
        clock_set_retrace_for_tests(0);
        address_set_hooks(AddressHooks{});
        Fast::gfx_word_arrays_clear_for_tests();
        unsetenv("PORT_REALTIME");
        unsetenv("PORT_TRACE_VI");
        rt_env_reset_for_tests();
    }
    // A frame whose list draws into `framebuffer` as the screen's colour image.
    void DrawInto(void* framebuffer) {
        Testing::GfxList list;
        list.Op(Fast::G_SETCIMG, (2u << 19) | 319, Testing::GfxList::Ptr(framebuffer)).End();
        interp.BeginFrame();
        interp.Run(list.data());
        interp.EndFrame();
    }
    std::string SwapAndPresent(void* framebuffer) {
        testing::internal::CaptureStderr();
        vi_swap_buffer(framebuffer);
        vi_present();
        return testing::internal::GetCapturedStderr();
    }

    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    Testing::FakeWindowBackend window{&log};
    Fast::Interpreter interp;
};

}  // namespace

TEST_F(EngineHooks, LiftedWordArraysReachTheRenderersRegistry) {
    uint16_t words[8] = {};
    ASSERT_NE(address_hooks().gfx_register_word_array, nullptr);
    address_hooks().gfx_register_word_array(words, sizeof words, 2);
    uintptr_t offset = 0;
    EXPECT_EQ(Fast::gfx_word_array_find(reinterpret_cast<uintptr_t>(&words[3]), &offset), 2u);
    EXPECT_EQ(offset, 6u);
    EXPECT_EQ(Fast::gfx_word_array_find(reinterpret_cast<uintptr_t>(&words[8]), nullptr), 0u);
}

TEST_F(EngineHooks, AFrameBufferADisplayListDrewIsNeverPresentedByTheCpu) {
    std::vector<uint16_t> drawn(320 * 240, 0), written(320 * 240, 0x1234);
    // Every frame draws the buffer anew: no swap of it is a CPU present, the second neither.
    for (int frame = 0; frame < 2; frame++) {
        DrawInto(drawn.data());
        const std::string err = SwapAndPresent(drawn.data());
        EXPECT_NE(err.find("[vi] swap"), std::string::npos) << err;
        EXPECT_EQ(err.find("CPU present"), std::string::npos) << "frame " << frame << ": " << err;
    }
    // A buffer no list drew is the game's own picture; the fill test asks the interpreter whether
    // the last frame was wide.
    interp.run.wide_backdrop_drawn = true;
    const std::string err = SwapAndPresent(written.data());
    EXPECT_NE(err.find("CPU present"), std::string::npos) << err;
    EXPECT_NE(err.find("(last frame wide 1,"), std::string::npos) << err;
}

// A series of in-between pictures draws the last task's list again: it ends when the drain skips
// the next task (the game may then write into that list) and when the game begins a frame in the
// list it draws from (the swap's hook), else its pictures read the list while the game writes it.
TEST_F(EngineHooks, TheInterpolationHearsOfEveryTaskAndOfTheGamesLists) {
    const SpDrainHooks& drain = sp_drain_hooks();
    EXPECT_EQ(drain.interp_present_task, &interp_present_task);
    EXPECT_EQ(drain.interp_reset, &interp_reset);
    EXPECT_EQ(drain.interp_task_skipped, &interp_task_skipped);
    const DlRuntimeHooks& lists = dl_runtime_hooks();
    EXPECT_EQ(lists.interp_begin_frame, &interp_begin_list);
    EXPECT_EQ(lists.interp_frame_published, &interp_frame_published);
    EXPECT_EQ(lists.interp_record_matrix, &interp_record_matrix);
}
