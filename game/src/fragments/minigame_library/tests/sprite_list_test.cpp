// Sprite images as strip display lists: the plans, the exact list of a 64 x 64 16-bit image in
// block and tile form with its vertices, two vertex loads for sixteen strips, and the images and
// heaps that give no list; the safe frame and the darkening's data list.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "testing/DlCapture.h"

namespace {

using Testing::DlCommand;

// Sprite images given by size alone go through the list builder, and the results are checked as
// raw command words against lists worked out by hand. Image makes the input, Words copies a
// finished list up to its end command, and the vertices are then reached through the pointer in
// the list's vertex load. The image lists are allocated from a small heap, while the safe frame
// and the darkening append at the global write position, so their fixture points that at a buffer.
SpriteImage Image(uint16_t width, uint16_t height, uint8_t size) {
    return SpriteImage{width, height, 0, size, 0};
}

// The end command 0xDF is pushed before the return, so sizes checked on the result count it. The
// walk has no other stop, so it needs a finished, non-null list.
std::vector<DlCommand> Words(const Gfx* list) {
    std::vector<DlCommand> out;
    for (const Gfx* g = list;; g++) {
        out.push_back({uint32_t(g->w0), g->w1});
        if ((g->w0 >> 24) == 0xDF) {
            return out;
        }
    }
}

// A load holds 4096 bytes and a texel takes 1 << size nibbles. 64 texels at size 2 are 128 bytes a
// row, so 32 rows fit; a taller image advances 30 rows a strip, and 64 rows give 30 + 30 + 4. 320
// texels at size 1 fit 12 rows, advance 10 and make 24 strips of 240 rows. An image that fits
// whole, as 64 x 31 does, stays one strip.
TEST(MgStripPlan, StripsFitTheTextureMemory) {
    struct Case {
        uint16_t width, height;
        uint8_t size;
        int ok, nibbles, count, rows;
    } cases[] = {
        {64, 64, 2, 1, 4, 3, 30},   // 32 rows a load: strips of 30, 30 and 4
        {64, 40, 0, 1, 1, 1, 40},   // 128 rows a load: one strip
        {32, 64, 3, 1, 8, 3, 30},
        {320, 240, 1, 1, 2, 24, 10},
        {64, 31, 2, 1, 4, 1, 31},
        {2048, 2, 2, 0, 0, 0, 0},   // a load of one row: strips of no rows
        {0, 64, 2, 0, 0, 0, 0},
        {64, 0, 2, 0, 0, 0, 0},
        {64, 64, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SpriteImage image = Image(c.width, c.height, c.size);
        MgStripPlan plan{};
        ASSERT_EQ(MgSprite_PlanStrips(&plan, &image), c.ok) << c.width << "x" << c.height;
        // A refused image has its plan left unchecked; the zeros in those cases just fill the
        // table.
        if (c.ok != 0) {
            EXPECT_EQ(plan.nibbles, c.nibbles);
            EXPECT_EQ(plan.count, c.count);
            EXPECT_EQ(plan.rows, c.rows);
        }
    }
    MgStripPlan plan{};
    EXPECT_EQ(MgSprite_PlanStrips(&plan, nullptr), 0);
}

class MgSpriteListTest : public ::testing::Test {
protected:
    KernelTesting::SmallHeap heap_;
};

TEST_F(MgSpriteListTest, A64By64SixteenBitImageInBlocks) {
    const SpriteImage image = Image(64, 64, 2);
    const Gfx* list = MgSprite_MakeDisplayList(&image, kMgSpriteSegmentAddress);
    ASSERT_NE(list, nullptr);
    // In strip 0 the block load's 0x7FF is the last of 64 x 32 texels, and 0x080 is 2048 / 16 for
    // 16 eight-byte words a row. Tile sizes are in quarter texels: 0x78 to 0xF4 is rows 30 to 61.
    // Triangle bytes are twice the vertex index, so strip 1 joins vertices 2, 4, 5 and 2, 5, 3,
    // sharing 2 and 3 with strip 0.
    const std::vector<DlCommand> want = {
        {0xD9FFFFFF, 0x400},
        {0xD7000002, 0xFFFFFFFF},
        Testing::AnyPointer(0x01008010),
        // Strip 0: rows 0-31.
        {0xFD100000, 0x0F000000}, {0xF5100000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x077FF080},
        {0xE7000000, 0}, {0xF5102000, 0x00080200}, {0xF2000000, 0x000FC07C}, {0xF2000000, 0x000FC07C},
        {0x06000406, 0x00000602},
        // Strip 1: rows 30-61, 30 rows of 128 bytes in.
        {0xFD100000, 0x0F000F00}, {0xF5100000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x077FF080},
        {0xE7000000, 0}, {0xF5102000, 0x00080200}, {0xF2000000, 0x000FC07C}, {0xF2000078, 0x000FC0F4},
        {0x0604080A, 0x00040A06},
        // Strip 2, the last: rows 60-63.
        {0xFD100000, 0x0F001E00}, {0xF5100000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x070FF080},
        {0xE7000000, 0}, {0xF5102000, 0x00080200}, {0xF2000000, 0x000FC00C}, {0xF20000F0, 0x000FC0FC},
        {0x06080C0E, 0x00080E0A},
    };
    EXPECT_TRUE(Testing::DlCapture(list).Matches(want));
    EXPECT_EQ(Words(list).size(), want.size() + 1) << "and its G_ENDDL";
    // The match above takes any pointer here, so the vertices are checked on their own: two for
    // each strip edge, left then right.
    const auto* v = reinterpret_cast<const GfxVertex*>(list[2].w1);
    // Three strips have four edges. y falls from 32 by 30 a strip and stops at -32; t counts 32nds
    // of a texel, so row 30 is 960 and row 64 is 2048.
    const int16_t y[4] = {32, 2, -28, -32}, t[4] = {0, 960, 1920, 2048};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(v[2 * i].x, -32);
        EXPECT_EQ(v[2 * i + 1].x, 32);
        EXPECT_EQ(v[2 * i].y, y[i]);
        EXPECT_EQ(v[2 * i].t, t[i]);
        EXPECT_EQ(v[2 * i].s, 0);
        EXPECT_EQ(v[2 * i + 1].s, 2048);
        EXPECT_EQ(v[2 * i].b, 0x7F);
        EXPECT_EQ(v[2 * i].a, 0xFF);
    }
}

TEST_F(MgSpriteListTest, TilesShareTheRowAboveAndTheQuadMoves) {
    const Gfx* list = MgSprite_MakeRectDisplayListAt(64, 64, 0, 2, 10.5f, -3.0f, kMgSpriteSegmentAddress);
    ASSERT_NE(list, nullptr);
    const std::vector<DlCommand> got = Words(list);
    // Three commands stand before the strips and a strip takes eight, one fewer than in block
    // form. The tile load is the fourth of each, hence indices 6, 14 and 22.
    ASSERT_EQ(got.size(), 1 + 1 + 1 + 3 * 8 + 1u);
    // The load tiles of strips 0, 1 (from row 29) and 2 (rows 60-63).
    EXPECT_EQ(got[3].w0, 0xFD10003Fu);
    EXPECT_EQ(got[6].w0, 0xF4000000u);
    EXPECT_EQ(got[6].w1, 0x070FC07Cu);
    // 0x74 / 4 = 29 and 0xF0 / 4 = 60: strip 1 loads its 30 rows and one more on each side, which
    // makes the 32 that fit.
    EXPECT_EQ(got[14].w0, 0xF4000074u);
    EXPECT_EQ(got[14].w1, 0x070FC0F0u);
    EXPECT_EQ(got[22].w0, 0xF40000F0u);
    EXPECT_EQ(got[22].w1, 0x070FC0FCu);
    const auto* v = reinterpret_cast<const GfxVertex*>(got[2].w1);
    EXPECT_EQ(v[0].x, -22) << "-32 + 10.5 rounded half away from zero";
    // 32 + 10.5 = 42.5 goes out to 43 as the left edge went out to -22, so the moved quad is 65
    // wide.
    EXPECT_EQ(v[1].x, 43);
    EXPECT_EQ(v[0].y, 29);
}

TEST_F(MgSpriteListTest, SixteenStripsTakeTwoVertexLoads) {
    // 480 / 30 = 16 strips have 17 edges and so 34 vertices, two more than the 32 of one load.
    const SpriteImage image = Image(64, 480, 2);
    const Gfx* list = MgSprite_MakeDisplayListNoCull(&image, kMgSpriteSegmentAddress);
    ASSERT_NE(list, nullptr);
    std::vector<uint32_t> loads;
    for (const DlCommand& c : Words(list)) {
        if ((c.w0 >> 24) == 0x01) {
            loads.push_back(c.w0);
        }
    }
    // The first load brings 32 vertices, enough for 15 strips. The last strip needs both its
    // edges, so the second load repeats the shared edge and brings 4 vertices from slot 0 on.
    EXPECT_EQ(loads, (std::vector<uint32_t>{0x01020040, 0x01004008}));
    EXPECT_EQ(Words(list).size(), 2 + 1 + 16 * 9 + 1u);
    EXPECT_EQ(Words(list)[0].w0, 0xD7000002u) << "no culling";
}

TEST_F(MgSpriteListTest, NothingToDrawOrNoRoomGivesNoList) {
    // In turn: no width, no height, a size code past 3, and a row of 2048 x 2 = 4096 bytes that
    // fills a load alone.
    const SpriteImage bad[] = {Image(0, 8, 2), Image(8, 0, 2), Image(8, 8, 4), Image(2048, 2, 2)};
    for (const SpriteImage& image : bad) {
        EXPECT_EQ(MgSprite_MakeDisplayList(&image, 0), nullptr) << image.width << "x" << image.height;
    }
    EXPECT_EQ(MgSprite_MakeDisplayList(nullptr, 0), nullptr);
    EXPECT_EQ(MgSprite_MakeRectDisplayList(-4, 8, 0, 2, 0), nullptr);
    const SpriteImage image = Image(64, 64, 2);
    // The 8 vertices are allocated first and fit; the 31 commands do not, so this takes the path
    // that has to give the first block back.
    ASSERT_TRUE(heap_.LeaveFree(256));  // room for the vertices, not the list
    EXPECT_EQ(MgSprite_MakeDisplayList(&image, 0), nullptr);
    EXPECT_EQ(Heap_GetFreeSize(), 256) << "the vertices went back";
}

// The drawing code appends at a global pointer, which is cleared again before buffer_ goes with
// the fixture.
class MgDrawTest : public ::testing::Test {
protected:
    void SetUp() override { gGfxWritePos = buffer_.data(); }
    void TearDown() override { gGfxWritePos = nullptr; }
    std::vector<Gfx> buffer_ = std::vector<Gfx>(256);
};

TEST_F(MgDrawTest, TheSafeFrame) {
    MgDebug_DrawSafeFrame();
    Testing::DlCapture got(buffer_.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep);
    // Each 0xF6 word pair holds the lower right corner, then the upper left, in quarter pixels:
    // the top, bottom, left and right bars of a frame from x 22 to 298 and y 16 to 224.
    EXPECT_TRUE(got.Matches({{0xDE000000, 0x80094DE0},  // the fill set-up list, unresolved here
                             {0xE7000000, 0},
                             {0xF7000000, 0xFFFFFFFF},
                             {0xF6000000 | 298 << 14 | 16 << 2, 22 << 14 | 16 << 2},
                             {0xF6000000 | 298 << 14 | 224 << 2, 22 << 14 | 224 << 2},
                             {0xF6000000 | 22 << 14 | 224 << 2, 22 << 14 | 16 << 2},
                             {0xF6000000 | 298 << 14 | 224 << 2, 298 << 14 | 16 << 2}}));
}

// The darkening's overlay list is data: a list without its end (zeros, no data) is not called.
TEST_F(MgDrawTest, TheDarkeningsListIsCalledOnlyWhenItEnds) {
    for (Gfx& g : gMgDarkenList) {
        g = {0, 0};
    }
    MgDraw_DarkenScreen(128);
    // Without its list the rectangle is made black itself (not the colour a game left behind).
    EXPECT_EQ(buffer_[0].w0, 0xFA000000u);
    EXPECT_EQ(buffer_[0].w1, 0x000000FFu);
    EXPECT_EQ(buffer_[1].w0, 0xFB000000u);
    EXPECT_EQ(buffer_[1].w1, 0x80u);
    // Back to the start, so the second call's commands replace the first's and are read from index
    // 0 again.
    gGfxWritePos = buffer_.data();
    // The end sits behind an empty first entry, so the search has to look past entry 0. It is
    // cleared at the close because the list is a global that outlives the test.
    gMgDarkenList[1] = {0xDF000000u, 0};
    MgDraw_DarkenScreen(128);
    EXPECT_EQ(buffer_[0].w0, 0xDE000000u);
    EXPECT_EQ(buffer_[0].w1, reinterpret_cast<uint64_t>(&gMgDarkenList[0]));
    gMgDarkenList[1] = {0, 0};
}

}  // namespace
