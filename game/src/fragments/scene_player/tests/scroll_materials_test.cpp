// The scrolling materials on a table the test lays out: two applies scroll twice and the
// accumulators wrap at 128; the combine by the row's kind; a row above 7 selects nothing; the
// rectangle's repeat steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/scene_player/scroll_materials.h"
#include "game_link.h"
#include "graphics/display_list.h"

namespace {

// Checks the materials by reading back the display-list words they write. The fixture fills the
// global table with eight rows and points the global write position at its own buffer; each test
// then selects, applies or draws, and takes the new commands with Written, picking them by opcode
// with Ops. The current material is global too and outlives a test, so a test that depends on its
// contents selects a row first.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void PutFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(p, bits);
}

class ScrollMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(gScrollMatTable, 0, sizeof gScrollMatTable);
        for (uint32_t i = 0; i < 4; i++) {
            // All four accumulators are listed, so each one is masked to 0-127 on every apply.
            gScrollMatAccumulatorList[i] = 0x829188F0 + i;
        }
        for (int32_t r = 0; r < kScrollMatRows; r++) {
            uint8_t* row = gScrollMatTable + kScrollMatRowSize * r;
            Put32(row, uint32_t(r));  // combine kind = the row's number
            row[4] = uint8_t(r);
            Put32(row + 5, 0x11223300u | uint32_t(r));
            // The step of 100 passes 128 on the second apply, while the step of 0 shows an
            // accumulator that stays put.
            const uint8_t steps[4] = {3, 5, 100, 0};
            std::memcpy(row + 13, steps, 4);
            PutFloat(row + 24, 2.0f);
            PutFloat(row + 28, 0.5f);
        }
        gGfxWritePos = list.data();
        Gfx_SetColorImage(&gGfxWritePos, &image);
        // Setting the colour image may advance the write position; going back to the start keeps
        // its commands out of the first Written, which reads from index 0.
        gGfxWritePos = list.data();
    }
    void TearDown() override {
        Gfx_ResetColorImage();
        // The buffer dies with the fixture, so the global must not keep pointing into it.
        gGfxWritePos = nullptr;
    }
    // The commands written since the last call.
    std::vector<Gfx> Written() {
        // Copies from the index reached last time up to the write position, so each command is
        // returned once.
        std::vector<Gfx> got(list.data() + taken, gGfxWritePos);
        taken = size_t(gGfxWritePos - list.data());
        return got;
    }
    static std::vector<uint32_t> Ops(const std::vector<Gfx>& commands, uint32_t op) {
        std::vector<uint32_t> words;
        for (const Gfx& g : commands) {
            // The opcode is the top byte of the first word.
            if (uint32_t(g.w0) >> 24 == op) {
                words.push_back(uint32_t(g.w0));
            }
        }
        return words;
    }
    std::vector<Gfx> list = std::vector<Gfx>(512);
    size_t taken = 0;
    uint16_t pixels[4] = {};
    GfxImage image{0, 2, 640, 480, pixels, nullptr};
};

TEST_F(ScrollMaterials, TwoAppliesScrollTwiceAndTheAccumulatorsWrapAt128) {
    ScrollMat_Select(0);
    ScrollMat_Apply(0);
    // Drops the first apply's commands, leaving just the second's tile sizes to compare.
    Written();
    ScrollMat_Apply(0);
    const std::vector<Gfx> second = Written();
    const ScrollMaterial* m = ScrollMat_Current();
    // Two steps of 3, 5, 100 and 0 give 6, 10, 200 and 0, and 200 wraps to 72.
    EXPECT_EQ((std::vector<int>{m->accumulators[0], m->accumulators[1], m->accumulators[2], m->accumulators[3]}),
              (std::vector<int>{6, 10, 200 - 128, 0}));
    // The tile sizes: a 32x32 window from the accumulators.
    EXPECT_EQ(Ops(second, 0xF2), (std::vector<uint32_t>{0xF2000000u | 6u << 12 | 10u, 0xF2000000u | 72u << 12}));
    ScrollMat_Select(0);
    EXPECT_EQ(ScrollMat_Current()->accumulators[0], 0);
}

TEST_F(ScrollMaterials, TheCombineFollowsTheRowsKindAndOnlyRowsZeroToSevenAreSelected) {
    const std::pair<int32_t, std::vector<uint32_t>> cases[] = {
        {0, {0xFC176660u}}, {1, {0xFC776660u}}, {2, {}}, {7, {}}, {8, {}}, {-1, {}}};
    for (const auto& [index, combine] : cases) {
        // No row is selected beforehand, since the combine depends on the index alone. Here -1 is
        // not cut to 8 bits and simply finds no row.
        ScrollMat_Apply(index);
        EXPECT_EQ(Ops(Written(), 0xFC), combine) << index;
    }
    ScrollMat_Select(3);
    ScrollMat_Select(8);  // no row: the third stays
    EXPECT_EQ(ScrollMat_Current()->lod, 3);
    ScrollMat_Select(0x105);  // the low 8 bits: row 5
    EXPECT_EQ(ScrollMat_Current()->lod, 5);
    EXPECT_EQ(ScrollMat_Current()->prim, 0x11223305u);
}

TEST_F(ScrollMaterials, TheRectangleRepeatsTheWindowAndNeedsASize) {
    ScrollMat_Select(0);
    ScrollMat_DrawRect(0, 10, 20, 64, 100);
    std::vector<Gfx> drawn = Written();
    ASSERT_FALSE(Ops(drawn, 0xE4).empty());
    // dsdx = 2 x 32768 / 64 = 1024, dtdy = 0.5 x 32768 / 100 = 163.84 -> 164.
    EXPECT_EQ(uint32_t(drawn.back().w0), 0xF1000000u);
    // The horizontal step fills the high 16 bits and the vertical one the low 16.
    EXPECT_EQ(uint32_t(drawn.back().w1), 1024u << 16 | 164u);
    ScrollMat_DrawRect(0, 10, 20, 0, 100);
    ScrollMat_DrawRect(0, 10, 20, 64, -1);
    // An empty list shows that both calls returned before the apply, which would have written
    // colours at least.
    EXPECT_TRUE(Written().empty());
}

}  // namespace
