// The frame cycle with its rendering-API call order, dimensions and switches, the shader warm-up
// slices and the frame queries.

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::GfxList;

TEST(InterpreterFrame, InitAndAFrameOfThreeRunsMakeTheCallsInOrder) {
    Testing::CallLog log;
    Testing::RecordingRenderingAPI api(&log);
    Testing::FakeWindowBackend window(&log);
    Interpreter interp;
    interp.Init(&window, &api, "Game", true, 640, 480, 10, 20);
    // The whole list is compared, so an extra call or another order fails too. The log is cleared
    // afterwards to keep these calls out of the counts of the frame.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"GetName()", "Window.Init(Game,Recording,true,640,480,10,20)", "Init()",
                                                    "UpdateFramebufferParameters(0,640,480,1,false,true,true,true)",
                                                    "CreateFramebuffer()", "CreateFramebuffer()", "GetMaxTextureSize()"}));
    EXPECT_EQ(window.title, "Game (Recording)");
    EXPECT_EQ(gfx_current_ucode(), UCODE_F3DEX2);
    EXPECT_EQ(interp.textures.tex_upload_buffer, nullptr);  // made on demand

    log.Clear();
    GfxList list;
    list.End();
    interp.BeginFrame();
    for (int i = 0; i < 3; i++) {
        interp.Run(list.data());
    }
    interp.EndFrame();
    // Three runs share one frame: the first run starts it with the API and the later ones go on in
    // it.
    EXPECT_EQ(log.Count("StartFrame"), 1u);
    EXPECT_EQ(log.Count("EndFrame"), 1u);
    EXPECT_EQ(log.Count("AfterFrame"), 1u);
    // Two per run: one to begin drawing on the game's frame buffer and one to go back to the
    // window's at the finish.
    EXPECT_EQ(log.Count("StartDrawToFramebuffer"), 6u);
    EXPECT_TRUE(log.InOrder({"Window.GetDimensions", "UpdateFramebufferParameters(0,640,480,1,false,true,true,false)",
                             "StartFrame", "StartDrawToFramebuffer(1,2)", "ClearFramebuffer(false,true)",
                             "StartDrawToFramebuffer(0,1)", "ClearFramebuffer(true,true)", "GetFramebufferTexture(1)",
                             "EndFrame", "Window.SwapBuffersBegin", "AfterFrame", "Window.SwapBuffersEnd"}));
    EXPECT_EQ(interp.output.game_texture_fb, 1);
    // EndFrame resets the counter, which is what lets the first run of the next frame call
    // StartFrame again.
    EXPECT_EQ(interp.run.run_count, 0u);

    // The next frame starts the API frame again.
    log.Clear();
    interp.BeginFrame();
    interp.Run(list.data());
    interp.EndFrame();
    EXPECT_EQ(log.Count("StartFrame"), 1u);

    // A frame without a list draws to the window's picture.
    log.Clear();
    interp.BeginFrame();
    // No run has started the API frame here, so the blank frame has to do it itself before it
    // clears frame buffer 0.
    interp.DrawBlankFrame();
    interp.EndFrame();
    EXPECT_TRUE(log.InOrder({"StartFrame", "StartDrawToFramebuffer(0,2)", "ClearFramebuffer(true,true)", "EndFrame"}));

    // A deferred finish leaves drawing on the game frame buffer.
    log.Clear();
    interp.BeginFrame();
    // The flag is read while the list runs, so it is set before Run and cleared after it.
    interp.frame_loop.defer_finish = true;
    interp.Run(list.data());
    interp.frame_loop.defer_finish = false;
    // This call belongs to the finish of a run; its absence shows that the finish was left out.
    EXPECT_EQ(log.Count("StartDrawToFramebuffer(0,1)"), 0u);
    interp.EndFrame();

    log.Clear();
    interp.Destroy();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Window.Destroy()"}));
    // Destroy also withdraws the interpreter as the current one, so no pointer to the local object
    // remains there.
    EXPECT_EQ(gfx_current_interpreter(), nullptr);
}

TEST(InterpreterFrame, NativeSizeSwitch) {
    struct Case {
        const char* value;
        uint32_t width;
    };
    // The whole value must be a number: "12px" falls back to 320 just like "wide". 0 is a number
    // and is kept, not replaced by the default.
    const Case cases[] = {{nullptr, 320}, {"0", 0}, {"400", 400}, {"wide", 320}, {"12px", 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedEnv env("PORT_NATIVE_W", c.value);
        Testing::RecordingRenderingAPI api;
        Testing::FakeWindowBackend window;
        // The switch is set before Init, and each case gets its own interpreter so that no size
        // carries over.
        Interpreter interp;
        interp.Init(&window, &api, "Game", false, 640, 480, 0, 0);
        EXPECT_EQ(interp.output.native_width, c.width);
        EXPECT_EQ(interp.output.native_height, 240u);
        // A native size of 0 must not break the run's noise scale.
        GfxList list;
        list.End();
        interp.BeginFrame();
        interp.Run(list.data());
        interp.EndFrame();
    }
}

TEST_F(InterpreterTest, ZeroWindowHeightCountsAsOne) {
    window.width = 800;
    window.height = 0;
    interp->BeginFrame();
    EXPECT_EQ(interp->output.window_height, 1u);
    // 800 / 1. Without the replacement the height would be a divisor of zero.
    EXPECT_EQ(interp->output.aspect_ratio, 800.0f);
    EXPECT_GE(interp->output.current_height, 1u);
    uint32_t w, h;
    // The caller is given the corrected height too, not the 0 the window reported.
    interp->GetDimensions(&w, &h);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 1u);
}

TEST(InterpreterFrame, SpikeThreshold) {
    // Only positive numbers are accepted; zero, negative values and text give the default of 50
    // ms. Fractions are kept.
    const std::pair<const char*, double> cases[] = {{nullptr, 50}, {"-5", 50}, {"0", 50}, {"12.5", 12.5}, {"x", 50}};
    for (const auto& [value, ms] : cases) {
        ScopedEnv env("PORT_RENDER_SPIKE_MS", value);
        EXPECT_EQ(gfx_render_spike_threshold_ms(), ms) << (value ? value : "unset");
    }
}

TEST_F(InterpreterTest, TimingLinesWithTheTimingSwitch) {
    ScopedEnv env("PORT_TRACE_RENDER_TIMING", "1");
    EXPECT_TRUE(gfx_render_timing_enabled());
    GfxList list;
    list.End();
    testing::internal::CaptureStderr();
    // Run and EndFrame both lie inside the capture, since the run and the end of the frame are
    // timed in separate lines.
    interp->Run(list.data());
    interp->EndFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[render] frame "), std::string::npos);
    EXPECT_NE(err.find("[render-end] frame "), std::string::npos);
}

namespace {

// Not reset between uses: the tests depend on the difference between two readings, not on their
// values.
uint64_t gFakeNs = 0;
uint64_t FakeClock() {
    gFakeNs += 1000000;  // every reading is 1 ms later
    return gFakeNs;
}

std::vector<ProgramKey> Keys(int n) {
    std::vector<ProgramKey> keys;
    for (int i = 0; i < n; i++) {
        // The first part counts up and the second stays the same, so the n keys are all different.
        // Calling again with the same n gives the same keys.
        keys.emplace_back(0x100 + i, 0x7);
    }
    return keys;
}

}  // namespace

TEST_F(InterpreterTest, ShaderWarmupBuildsAboutFourMillisecondsPerRun) {
    gfx_set_clock_for_tests(FakeClock);
    ScopedEnv report("PORT_TRACE_SHADERS", "1");
    interp->SetShaderWarmupList(Keys(10));
    EXPECT_EQ(interp->ShaderWarmupProgress(), 0.0f);
    GfxList list;
    list.End();
    testing::internal::CaptureStderr();
    // A run builds one program and then checks the clock before each further one. With 1 ms per
    // reading, the checks after the first three builds see 1, 2 and 3 ms and go on; the one after
    // the fourth sees 4 ms and stops. The third run has two programs left and ends when the list
    // is empty.
    const size_t perRun[] = {4, 8, 10};
    for (size_t built : perRun) {
        interp->Run(list.data());
        EXPECT_EQ(api.created.size(), built);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // Steps of 5, 5 and 2 ms: the start reading, one per check after the first build, the end.
    EXPECT_NE(err.find("[shader] warm-up done: 10 programs in "), std::string::npos) << err;
    EXPECT_NE(err.find(" ms (12 ms building)\n"), std::string::npos) << err;
    api.prebuildProgress = 0.25f;
    EXPECT_EQ(interp->ShaderWarmupProgress(), 0.25f);  // finished: the API's own progress
    // Building must leave no program selected, neither in the interpreter's state nor in the API,
    // or the next draw could take a warm-up program for its own.
    EXPECT_EQ(interp->rendering_state.shader_program, nullptr);
    EXPECT_EQ(api.current, nullptr);

    // Programs that exist already: one step, nothing built, the cache summary after "; ".
    api.cacheStatus = "disk 10/10";
    // The same ten keys as before, so the count of created programs stays at 10 although the list
    // is worked through again.
    interp->SetShaderWarmupList(Keys(10));
    testing::internal::CaptureStderr();
    interp->Run(list.data());
    const std::string again = testing::internal::GetCapturedStderr();
    EXPECT_EQ(api.created.size(), 10u);
    EXPECT_NE(again.find("building); disk 10/10\n"), std::string::npos) << again;
}

TEST_F(InterpreterTest, AnApiThatPrebuildsKeepsTheWarmupList) {
    // The API accepts the list for itself. The interpreter then builds nothing during its runs and
    // passes on the API's progress from the start.
    api.takesPrebuild = true;
    api.prebuildProgress = 0.5f;
    interp->SetShaderWarmupList(Keys(3));
    EXPECT_EQ(interp->ShaderWarmupProgress(), 0.5f);
    GfxList list;
    list.End();
    interp->Run(list.data());
    EXPECT_TRUE(api.created.empty());
}

TEST_F(InterpreterTest, PixelDepthIsReadOnceForAllRequests) {
    interp->GetPixelDepthPrepare(10, 20);
    interp->GetPixelDepthPrepare(30, 40);
    // The first query reads the depths of both prepared points in one call; the second is answered
    // from those results.
    const uint16_t a = interp->GetPixelDepth(10, 20);
    const uint16_t b = interp->GetPixelDepth(30, 40);
    EXPECT_EQ(log.Count("ReadPixelDepths"), 1u);
    EXPECT_NE(a, b);
    // The read uses up the requests, so they are not sent again with the next one.
    EXPECT_TRUE(interp->targets.pixel_depth_requests.empty());
}

TEST_F(InterpreterTest, PixelDepthIsReadFromThePortFramebufferBeingDrawn) {
    const int32_t made = interp->CreateFrameBuffer(160, 120, 160, 120, false, false);
    const std::string fromMade = "ReadPixelDepths(" + std::to_string(made) + ",1)";
    GfxList into;
    into.Op(G_SETFB, 0, static_cast<uint64_t>(made)).End();
    interp->frame_loop.defer_finish = true;  // drawing stays on the frame buffer after the run
    Run(into);
    // Drops the calls of the run, so that the comparison sees the depth read alone. The point was
    // not prepared, which is why the read covers one point.
    log.Clear();
    interp->GetPixelDepth(10, 20);
    EXPECT_EQ(log.calls, std::vector<std::string>{fromMade});

    // Back on the game's picture, the same point is read there, not answered from the port
    // frame buffer's results.
    GfxList back;
    back.Op(G_RESETFB, 0, 0).End();
    // The finish is still deferred, so drawing stays on the game's frame buffer and the next query
    // has to read there.
    Run(back);
    interp->frame_loop.defer_finish = false;
    log.Clear();
    interp->GetPixelDepth(10, 20);
    // If both numbers were equal, the check below could not tell which frame buffer was read.
    ASSERT_NE(interp->output.game_framebuffer, made);
    EXPECT_EQ(log.calls,
              std::vector<std::string>{"ReadPixelDepths(" + std::to_string(interp->output.game_framebuffer) + ",1)"});
}

TEST_F(InterpreterTest, UploadBufferGrowsOnDemandUpToTheLimit) {
    EXPECT_EQ(interp->textures.tex_upload_buffer_limit, 4096u * 4096u * 4u);
    uint8_t* small = interp->textures.UploadBuffer(1000);
    ASSERT_NE(small, nullptr);
    EXPECT_LT(interp->textures.tex_upload_buffer_size, 1024u * 1024u);
    // 16 MiB, so the small buffer has to grow. The pointer from the first request is not used
    // after this.
    ASSERT_NE(interp->textures.UploadBuffer(2048 * 2048 * 4), nullptr);
    EXPECT_GE(interp->textures.tex_upload_buffer_size, 2048u * 2048u * 4u);
    // One byte over the limit of 64 MiB gives null instead of a larger buffer, so callers have to
    // check the result.
    EXPECT_EQ(interp->textures.UploadBuffer(4096u * 4096u * 4u + 1), nullptr);
}

TEST_F(InterpreterTest, SkipScreenCaptureFollowsTheFrameLoopFlags) {
    // The columns are the two flags and the expected result: capture is skipped for a frame loop
    // picture unless that picture is the one to capture. Outside the frame loop it is not skipped.
    const bool cases[][3] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        interp->frame_loop.drawing_frame_loop_picture = c[0];
        interp->frame_loop.capture_this_picture = c[1];
        // The global is set again by each EndFrame, so a case does not inherit the result of the
        // one before.
        interp->EndFrame();
        EXPECT_EQ(gSkipScreenCapture, c[2]);
    }
}
