// A frame whose drawing overflows its list still ends with the full sync and the end of the list.
#include <gtest/gtest.h>

#include <string>

#include "fake_gfx_thread.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/utilities.h"
#include "kernel_testing.h"

using namespace KernelTesting;

namespace {

class ScreenFullListTest : public KernelTest {};

TEST_F(ScreenFullListTest, AnOverflowingFrameStillEnds) {
    FakeCart().Load();
    FakeGfxThread fake;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(BootAndRun([] {
        Gfx_AllocDisplayLists(8 * 400, 0);  // 400 commands a list
        Screen_Open(Screen_Create(0, 0, 2, 0, 1, 1));
        const std::string text(200, 'x');
        for (int i = 0; i < 3; i++) {
            DebugText_Print(0, 8 * i, "%s", text.c_str());  // 600 glyphs, three commands each
        }
        Screen_PresentFrame();
        Screen_PresentFrame();
        Screen_Close();
        Gfx_FreeDisplayLists();
    }));
    const std::string err = ::testing::internal::GetCapturedStderr();
    const auto frames = fake.ListFrames();
    ASSERT_EQ(frames.size(), 3u);
    // The debug texts stop at the margin; the end of the frame comes after them.
    EXPECT_EQ(frames[0].list.size(), 400u - kGfxFrameEndMargin + 2u);
    for (const LoggedFrame& f : frames) {
        ASSERT_GE(f.list.size(), 2u);
        EXPECT_EQ(uint32_t(f.list[f.list.size() - 2].w0), 0xE9000000u);
        EXPECT_EQ(uint32_t(f.list.back().w0), 0xDF000000u);
    }
    // One line for the one frame that overflowed.
    size_t lines = 0;
    for (size_t at = err.find("[gfx] display list full"); at != std::string::npos;
         at = err.find("[gfx] display list full", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u);
}

} // namespace
