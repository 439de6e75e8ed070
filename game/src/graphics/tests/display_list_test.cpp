// The display-list buffers, images, the colour image with its scissor and clip, and the fills, on a
// small game heap of their own (no boot: the drawing base runs on the calling thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "testing/DlCapture.h"

namespace {

using Testing::AnyPointer;
using Testing::DlCapture;

// Every test begins with no display-list buffers, no colour image, no margin and a null write
// position, because these are globals that outlive a single test. The fixture's members are
// destroyed after TearDown, so the buffers are given back while heap_ still exists.
class DisplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gfx_FreeDisplayLists();
        Gfx_ResetColorImage();
        Gfx_SetFrameEndWrites(false);
        gfx_set_wide_margin(0, 0);
        gGfxWritePos = nullptr;
    }
    void TearDown() override {
        Gfx_FreeDisplayLists();
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
    }
    // A colour image whose pixels the commands only point at.
    GfxImage* Image(uint16_t width, uint16_t height) {
        images_.emplace_back();
        GfxImage* image = &images_.back();
        Gfx_InitImage(image, 0, 2, width, height, area_);
        return image;
    }
    KernelTesting::SmallHeap heap_;
    // A deque keeps earlier elements in place when it grows, so a test can hold pointers to two
    // images at once, as the depth tests do.
    std::deque<GfxImage> images_;
    // All images from Image() share these 128 bytes, far fewer than a 320 x 240 image needs, so a
    // test must not read or write pixels through them.
    alignas(64) uint8_t area_[128] = {};
};

// The tag comes back through the second argument of the heap lookup; it stays 0 if the lookup
// leaves it unwritten.
uint32_t BlockTag(const void* data) {
    uint32_t user = 0;
    Heap_FindBlock(data, &user);
    return user;
}

TEST_F(DisplayListTest, BuffersAreTaggedAndTheFirstListIsDyn1) {
    Gfx_AllocDisplayLists(4096, 0);
    const DisplayListBuffer* lists = Gfx_GetDisplayListBuffer();
    // The size argument counts 8 bytes a command, while a Gfx here takes 16, so 4096 asks for 8192
    // bytes in each buffer.
    EXPECT_EQ(lists->size, 8192u);
    EXPECT_EQ(BlockTag(lists->buffers[0]), 0x44594E30u);  // "DYN0"
    EXPECT_EQ(BlockTag(lists->buffers[1]), 0x44594E31u);  // "DYN1"
    EXPECT_EQ(lists->index, 1);
    EXPECT_EQ(gGfxWritePos, lists->buffers[1]);
    EXPECT_EQ(Gfx_GetDisplayListFree(), 8192u);

    Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    Gfx* start = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(Gfx_GetDisplayListSpan(&start, &length), 16u);
    EXPECT_EQ(start, lists->buffers[1]);
    Gfx_SwapDisplayList();
    EXPECT_EQ(gGfxWritePos, lists->buffers[0]);
    // Sizes that are not a multiple of 8 commands' worth are cut down.
    Gfx_FreeDisplayLists();
    Gfx_AllocDisplayLists(4100, 0);
    EXPECT_EQ(Gfx_GetDisplayListBuffer()->size, 8192u);
}

TEST_F(DisplayListTest, TailRecordsComeFromTheTopAndNeverMeetTheList) {
    Gfx_AllocDisplayLists(4096, 0);  // 8192 bytes
    const uint32_t size = 8192;
    // Nothing has been appended yet, so the write position is still the buffer's start and adding
    // the size gives its end.
    uint8_t* top = reinterpret_cast<uint8_t*>(gGfxWritePos) + size;
    // A request for 0 bytes takes nothing. The next ones round up to 8 bytes: 1 takes 8, and 9
    // takes 16, which ends 24 below the top.
    EXPECT_EQ(Gfx_AllocListTail(0), top);
    EXPECT_EQ(Gfx_AllocListTail(1), top - 8);
    EXPECT_EQ(Gfx_AllocListTail(9), top - 24);
    Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    // 24 bytes of tail and one 16-byte command leave 8152.
    const uint32_t left = size - 24 - 16;
    EXPECT_EQ(Gfx_GetDisplayListFree(), left);
    // A refused request must leave the tail where it was, so the free count is read again
    // afterwards.
    EXPECT_EQ(Gfx_AllocListTail(left + 1), nullptr);
    EXPECT_EQ(Gfx_GetDisplayListFree(), left);
    EXPECT_NE(Gfx_AllocListTail(left), nullptr);
    EXPECT_EQ(Gfx_GetDisplayListFree(), 0u);
}

TEST_F(DisplayListTest, ImagesReserveTheirPixelsAt64ByteBoundaries) {
    struct Case {
        int size_code;
        uint32_t pixel_bytes;
    };
    // Nine texels take 4.5, 9, 18 and 36 bytes. The 4-bit case rounds up once for the whole image,
    // to 5; padding each row would give 6.
    for (Case c : {Case{0, 5}, Case{1, 9}, Case{2, 18}, Case{3, 36}}) {
        SCOPED_TRACE(c.size_code);
        GfxImage* image = Gfx_AllocImage(0, c.size_code, 3, 3, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image->pixels) % 64, 0u);
        EXPECT_GT(static_cast<uint8_t*>(image->pixels), reinterpret_cast<uint8_t*>(image + 1) - 1);
        // The 63 spare bytes let the pixels move up to a 64-byte boundary wherever the block
        // starts; the sum is then rounded up to 16.
        const uint32_t wanted = (uint32_t(sizeof(GfxImage)) + 63 + c.pixel_bytes + 15) & ~15u;
        EXPECT_EQ(Heap_GetBlockSize(image), wanted);
        EXPECT_EQ(image->depth, nullptr);
    }
    // The pixels alone would need 320 * 240 * 2 = 153600 bytes.
    ASSERT_TRUE(heap_.LeaveFree(64));
    EXPECT_EQ(Gfx_AllocImage(0, 2, 320, 240, 0), nullptr);
}

TEST_F(DisplayListTest, DepthImagesAttachOnlyWhen16BitAndTheSameSize) {
    GfxImage* color = Image(320, 240);
    GfxImage other{};
    // Each refused image differs in one respect only: this one has the right dimensions but 32-bit
    // texels, the next is 16-bit but one row short.
    Gfx_InitImage(&other, 0, 3, 320, 240, area_);
    Gfx_AttachDepthImage(color, &other);
    EXPECT_EQ(color->depth, nullptr);
    Gfx_InitImage(&other, 0, 2, 320, 239, area_);
    Gfx_AttachDepthImage(color, &other);
    EXPECT_EQ(color->depth, nullptr);
    GfxImage* depth = Image(320, 240);
    Gfx_AttachDepthImage(color, depth);
    EXPECT_EQ(color->depth, depth);
}

TEST_F(DisplayListTest, ColorImageScissorAndFillWords) {
    std::vector<Gfx> list(64);
    gGfxWritePos = list.data();
    GfxImage* image = Image(320, 240);
    Gfx_SetColorImage(&gGfxWritePos, image);
    Gfx_SetScissor(&gGfxWritePos, 10, 20, 100, 50);
    Gfx_FillRect(&gGfxWritePos, 8, 4, 16, 2, 0xF801);
    const uint64_t pixels = uint64_t(uintptr_t(image->pixels));
    // Scissor words hold quarter pixels with an exclusive far edge: x 10 gives 0x028 and 10 + 100
    // = 110 gives 0x1B8. Fill rectangles name their last pixel instead, so 8 + 16 - 1 = 23 gives
    // 0x05C. The 16-bit colour is written twice to fill the 32-bit word.
    EXPECT_TRUE(DlCapture(list.data(), gGfxWritePos)
                    .Matches({{0xE7000000, 0}, {0xFF10013F, pixels}, {0xE7000000, 0}, {0xED000000, 0x005003C0},
                              {0xE7000000, 0}, {0xED028050, 0x001B8118},
                              {0xE7000000, 0}, {0xE3000A01, 0x00300000}, {0xE200001C, 0},
                              {0xE7000000, 0}, {0xF7000000, 0xF801F801}, {0xF605C014, 0x00020010}}));
    const GfxRect* clip = Gfx_GetClipRect();
    EXPECT_EQ(clip->left, 10);
    // The clip rectangle is inclusive: 10 + 100 - 1 = 109.
    EXPECT_EQ(clip->right, 109);
    EXPECT_EQ(clip->top, 20);
    EXPECT_EQ(clip->bottom, 69);

    // A zero width: the clip spans x - 1 to x.
    Gfx_SetScissor(&gGfxWritePos, 10, 20, 0, 5);
    EXPECT_EQ(clip->left, 9);
    EXPECT_EQ(clip->right, 10);
    Gfx* before = gGfxWritePos;
    Gfx_RestoreScissor(&gGfxWritePos);
    // Restoring rebuilds the scissor from the inclusive clip, adding 1 to the far edges: left 9
    // gives 0x024, right 10 gives 11 * 4 = 0x02C.
    EXPECT_TRUE(DlCapture(before, gGfxWritePos).Matches({{0xE7000000, 0}, {0xED024050, 0x0002C064}}));
}

TEST_F(DisplayListTest, FillsClearTheDepthImageFirst) {
    std::vector<Gfx> list(64);
    gGfxWritePos = list.data();
    GfxImage* image = Image(320, 240);
    GfxImage* depth = Image(320, 240);
    Gfx_AttachDepthImage(image, depth);
    Gfx_SetColorImage(&gGfxWritePos, image);
    EXPECT_TRUE(DlCapture(list.data(), gGfxWritePos)
                    .StartsWithAt(0, {{0xE7000000, 0}, {0xE2001D00, 0}, AnyPointer(0xFE000000)}));
    Gfx* before = gGfxWritePos;
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    // The depth image is cleared by making it the colour image for a moment, so the last command
    // has to point back at the real one. AnyPointer leaves the address unchecked.
    const std::vector<Testing::DlCommand> clear = {{0xE7000000, 0}, {0xE3000A01, 0x00300000}, {0xE200001C, 0},
                                                   AnyPointer(0xFF10013F), {0xF7000000, 0xFFFCFFFC},
                                                   {0xF64FC3BC, 0}, {0xE7000000, 0}, AnyPointer(0xFF10013F)};
    EXPECT_TRUE(DlCapture(before, gGfxWritePos).Matches(clear));
    before = gGfxWritePos;
    Gfx_ClearScreen(&gGfxWritePos, 0x0001);
    DlCapture fill(before, gGfxWritePos);
    EXPECT_TRUE(fill.StartsWithAt(0, clear));
    // No mode commands come between the two fills, since the fill mode set for the depth clear
    // still holds.
    EXPECT_TRUE(fill.StartsWithAt(8, {{0xE7000000, 0}, {0xF7000000, 0x00010001}, {0xF64FC3BC, 0}}));
    EXPECT_EQ(fill.size(), 11u);
}

// Without buffers (the heap had no room) the lists stay empty and nothing is written.
TEST_F(DisplayListTest, WithoutBuffersNothingIsWritten) {
    ASSERT_TRUE(heap_.LeaveFree(1024));
    Gfx_AllocDisplayLists(4096, 0);
    EXPECT_EQ(Gfx_GetDisplayListBuffer()->buffers[1], nullptr);
    EXPECT_EQ(gGfxWritePos, nullptr);
    EXPECT_FALSE(Gfx_Append(&gGfxWritePos, 0xE7000000, 0));
    EXPECT_EQ(Gfx_AllocListTail(8), nullptr);
    EXPECT_EQ(Gfx_GetDisplayListFree(), 0u);
}

TEST_F(DisplayListTest, WithoutAColorImageNothingIsDrawn) {
    std::vector<Gfx> list(16);
    gGfxWritePos = list.data();
    GfxRect rect{0, 10, 10, 0};
    EXPECT_EQ(Gfx_ClipRect(&rect), 0);
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 10, 10);
    Gfx_RestoreScissor(&gGfxWritePos);
    Gfx_FillRect(&gGfxWritePos, 0, 0, 10, 10, 1);
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 10, 10);
    Gfx_ClearScreen(&gGfxWritePos, 1);
    EXPECT_EQ(gGfxWritePos, list.data());
    // A colour image without a depth image: no depth clear either.
    std::vector<Gfx> other(16);
    gGfxWritePos = other.data();
    Gfx_SetColorImage(&gGfxWritePos, Image(16, 16));
    // Setting the colour image writes commands itself, so the position is taken after it.
    Gfx* before = gGfxWritePos;
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 10, 10);
    EXPECT_EQ(gGfxWritePos, before);
}

TEST_F(DisplayListTest, ClipWidensByTheWideScreenMargin) {
    std::vector<Gfx> list(16);
    gGfxWritePos = list.data();
    Gfx_SetColorImage(&gGfxWritePos, Image(640, 480));
    struct Case {
        int margin;
        int16_t left;
        int16_t right;
        int16_t top;
        int16_t bottom;
        int32_t visible;
    };
    const Case cases[] = {
        {108, -50, 20, 10, 30, 1},
        {0, 0, 20, 10, 30, 1},
        {108, -120, 20, 10, 30, 1},   // cut to -108
        {108, 630, 760, 10, 30, 1},   // cut to 747
        {0, -50, -10, 10, 30, 0},     // wholly left of the screen
        {108, 0, 20, 470, 500, 1},    // top and bottom keep to the clip
    };
    for (const Case& c : cases) {
        gfx_set_wide_margin(c.margin, 640);
        GfxRect rect;
        // The far corner is passed first, so the expected edges also depend on the corners being
        // sorted.
        Rect_SetCorners(&rect, c.right, c.bottom, c.left, c.top);  // corners in either order
        EXPECT_EQ(Gfx_ClipRect(&rect), c.visible) << c.margin << " " << c.left;
        if (c.visible) {
            // The margin widens only the sides: with 108, a left of -120 becomes -108 and a right
            // of 760 becomes 639 + 108 = 747, while a bottom of 500 still stops at 479.
            EXPECT_EQ(rect.left, std::max<int>(c.left, -c.margin));
            EXPECT_EQ(rect.right, std::min<int>(c.right, 639 + c.margin));
            EXPECT_EQ(rect.bottom, std::min<int>(c.bottom, 479));
        }
    }
    // A negative margin is taken as 0.
    EXPECT_EQ(gfx_set_wide_margin(-5, 640), 0);
}

// The list stops short of the tail, keeping room for the frame end, and says so once per frame.
TEST_F(DisplayListTest, AFullListDropsCommandsWithOneLinePerFrame) {
    Gfx_AllocDisplayLists(8 * (kGfxFrameEndMargin + 4), 0);  // room for margin + 4 commands
    Gfx* start = gGfxWritePos;
    ::testing::internal::CaptureStderr();
    int written = 0;
    for (int i = 0; i < 10; i++) {
        written += Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(gGfxWritePos, start + 4);
    // The frame-end switch opens the reserved margin, so the closing commands fit in a list that
    // has just refused others.
    Gfx_SetFrameEndWrites(true);
    EXPECT_TRUE(Gfx_Append(&gGfxWritePos, 0xE9000000, 0));
    EXPECT_TRUE(Gfx_Append(&gGfxWritePos, 0xDF000000, 0));
    Gfx_SetFrameEndWrites(false);
    // Temporary records taken from the top narrow the list too.
    Gfx_SwapDisplayList();
    // 32 bytes are two commands' worth, which cuts the room from four commands to two.
    ASSERT_NE(Gfx_AllocListTail(16 * 2), nullptr);
    written = 0;
    for (int i = 0; i < 4; i++) {
        written += Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    }
    EXPECT_EQ(written, 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Six commands were dropped from the first list and two from the second, yet each list reports
    // once.
    EXPECT_EQ(err, "[gfx] display list full\n[gfx] display list full\n");
}

} // namespace
