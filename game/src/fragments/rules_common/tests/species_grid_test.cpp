// The species grid: the ring of rows under scrolling and order changes, the picture buffers and
// the hold repeat of up and down.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/species_grid.h"
#include "game_link.h"
#include "libultra/os_cont.h"

namespace {

class SpeciesGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid = std::make_unique<SpeciesGrid>();
        std::memset(grid.get(), 0, sizeof *grid);
        rules = {};
        std::memset(rules.species_set, 0xFF, sizeof rules.species_set);
        SpeciesGrid_SetOrder(grid.get(), kGridOrderById, &rules);
    }
    void JumpTo(int row) {
        grid->target = uint16_t(row * kGridRowHeight);
        grid->frames = 1;
        SpeciesGrid_Scroll(grid.get(), &rules);
    }
    // Every row in view holds its order row, in slot row mod 6.
    void ExpectRowsInPlace(const char* what) {
        ASSERT_EQ(grid->ring_top, SpeciesGrid_SlotOf(grid->first_row)) << what;
        for (int k = 0; k < kGridSlots; k++) {
            const int row = grid->first_row + k;
            const SpeciesGridRow& r = grid->rows[SpeciesGrid_SlotOf(row)];
            for (int j = 0; j < kGridColumns; j++) {
                const int want = row >= 0 && row < kGridRows ? grid->order[row * kGridColumns + j] : 0;
                EXPECT_EQ(r.species[j], want) << what << " row " << row << " column " << j;
                EXPECT_EQ(r.species16[j], want) << what << " row " << row << " column " << j;
            }
        }
    }
    std::unique_ptr<SpeciesGrid> grid;
    RulesRecord rules;
};

TEST_F(SpeciesGridTest, ManyRowsInOneFrameKeepTheRing) {
    ExpectRowsInPlace("top");
    JumpTo(20);
    EXPECT_EQ(grid->first_row, 20);
    EXPECT_EQ(grid->offset, 0);
    ExpectRowsInPlace("down 20 rows");
    JumpTo(3);
    EXPECT_EQ(grid->first_row, 3);
    ExpectRowsInPlace("up 17 rows");
    // Half a row down over two frames: the offset stays within its row.
    grid->target = uint16_t(3 * kGridRowHeight + 30);
    grid->frames = 2;
    SpeciesGrid_Scroll(grid.get(), &rules);
    EXPECT_EQ(grid->offset, -15);
    SpeciesGrid_Scroll(grid.get(), &rules);
    EXPECT_EQ(grid->offset, -30);
    EXPECT_EQ(grid->eased, grid->target);
    ExpectRowsInPlace("half a row");

    // The bottom: the last row has five species and an empty sixth cell, never allowed.
    JumpTo(37);
    ExpectRowsInPlace("bottom");
    const SpeciesGridRow& last = grid->rows[SpeciesGrid_SlotOf(41)];
    EXPECT_EQ(last.species[4], 251);
    EXPECT_EQ(last.species[5], 0);
    EXPECT_EQ(last.allowed, 0x1F);
}

TEST_F(SpeciesGridTest, AllowedMasksFollowTheRecord) {
    RulesBits_Toggle(rules.species_set, 2);
    RulesBits_Toggle(rules.species_set, 6);
    SpeciesGrid_Scroll(grid.get(), &rules);
    EXPECT_EQ(grid->rows[0].allowed, 0x3F & ~0x02 & ~0x20);
    EXPECT_EQ(grid->rows[1].allowed, 0x3F);
}

TEST_F(SpeciesGridTest, OrderChangeShowsTheNewOrderInView) {
    // The first order (at 0x8009F880) reversed, the second (at 0x8009FA80) rotated by one.
    std::vector<uint8_t> saved(NameOrderBlock, NameOrderBlock + 0x300);
    for (int p = 1; p <= 251; p++) {
        NameOrderBlock[1 + p - 1] = uint8_t(252 - p);
        NameOrderBlock[0x201 + p - 1] = uint8_t(p % 251 + 1);
    }
    SpeciesGrid_SetOrder(grid.get(), kGridOrderFirst, &rules);
    EXPECT_EQ(grid->rows[0].species[0], 251);
    EXPECT_EQ(grid->order[251], 0);
    ExpectRowsInPlace("first order at the top");
    JumpTo(10);
    SpeciesGrid_SetOrder(grid.get(), kGridOrderSecond, &rules);
    EXPECT_EQ(grid->rows[SpeciesGrid_SlotOf(10)].species[0], 62);
    ExpectRowsInPlace("second order scrolled down");
    SpeciesGrid_SetOrder(grid.get(), 7, &rules);
    EXPECT_EQ(grid->order_mode, kGridOrderById);
    EXPECT_EQ(grid->rows[SpeciesGrid_SlotOf(10)].species[0], 61);
    std::memcpy(NameOrderBlock, saved.data(), saved.size());
}

TEST_F(SpeciesGridTest, PicturesLoadOnlyWhenTheirSpeciesChanges) {
    struct Loads {
        std::vector<int> species;
    } loads;
    auto load = [](int32_t species, uint8_t* buffer, void* context) {
        static_cast<Loads*>(context)->species.push_back(species);
        buffer[0] = uint8_t(species);
        return true;
    };
    EXPECT_EQ(SpeciesGrid_LoadPictures(grid.get(), load, &loads), 36);
    EXPECT_EQ(SpeciesGrid_LoadPictures(grid.get(), load, &loads), 0);
    // One row down: only the row that entered is loaded; the others keep their buffers.
    JumpTo(1);
    EXPECT_EQ(SpeciesGrid_LoadPictures(grid.get(), load, &loads), 6);
    EXPECT_EQ(loads.species.back(), 42);
    EXPECT_EQ(grid->rows[SpeciesGrid_SlotOf(6)].pictures[5][0], 42);
    // The bottom's empty cells load nothing: five rows of new species, one of them short.
    JumpTo(37);
    EXPECT_EQ(SpeciesGrid_LoadPictures(grid.get(), load, &loads), 29);
}

TEST(SpeciesGridHold, RepeatTimings) {
    struct Case {
        const char* what;
        uint16_t button;
        bool pressed_first;
        int step;
        std::vector<int> frames;
    };
    const std::vector<Case> cases = {
        {"direction down", D_JPAD, true, 1, {0, 9, 13, 17, 21}},
        {"direction up", U_JPAD, true, -1, {0, 9, 13, 17, 21}},
        {"C-up", U_CBUTTONS, true, -1, {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},
        {"C-down", D_CBUTTONS, true, 1, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}},
    };
    for (const Case& c : cases) {
        uint8_t counter = 0;
        std::vector<int> moved;
        for (int frame = 0; frame < 24; frame++) {
            const int step = SpeciesGrid_HoldStep(&counter, c.button, frame == 0 ? c.button : 0);
            if (step != 0) {
                EXPECT_EQ(step, c.step) << c.what;
                moved.push_back(frame);
            }
        }
        EXPECT_EQ(moved, c.frames) << c.what;
    }
    // A direction pressed while a C button is held gives nothing by itself.
    uint8_t counter = 5;
    EXPECT_EQ(SpeciesGrid_HoldStep(&counter, D_JPAD | U_CBUTTONS, D_JPAD), 0);
    EXPECT_EQ(counter, 4);
    // Nothing held: nothing.
    counter = 0;
    EXPECT_EQ(SpeciesGrid_HoldStep(&counter, 0, 0), 0);
}

}  // namespace
