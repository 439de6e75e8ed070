// The item store filler on the booted kernel over the cartridge fakes and the flash fake: START
// fills the game's two stores with 250 entries of 99 (the cartridge's places left alone) and
// seals and writes save bank 3 at each press (the same contents again the second time); B
// leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fragments/lab_item_filler/item_filler.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

class ItemFiller : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        TheFakes().cart = {};
    }
    void TearDown() override {
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

TEST_F(ItemFiller, StartFillsBothStoresAndWritesTheSaveEachTime) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.trainer_id[0] = 4321;
        std::snprintf(c.trainer_name[0], sizeof c.trainer_name[0], "MIRA");
        for (int i = 0; i < 250; i++) {
            gItemFillPlace2Items[i] = uint8_t(i + 1);
            gItemFillPlace3Items[i] = uint8_t(250 - i);
        }
        Heap_PushRegion(HeapTag("item"));
        ItemFill_Setup();
        EXPECT_EQ(gLabShared.trainerId, 4321);
        EXPECT_STREQ(gLabShared.trainerName, "MIRA");
        EXPECT_TRUE(c.in_use[0]);
        const PcItemLists* lists = ItemFill_Lists();
        ASSERT_NE(lists, nullptr);
        const int writes = flash->file_writes;
        InputPad* pad = &Testing::PadRecord(0);
        for (int press = 1; press <= 2; press++) {
            pad->pressed = 0x1000;
            EXPECT_FALSE(ItemFill_Step());
            for (int place = 2; place <= 3; place++) {
                const PcItemPlace& p = lists->places[place];
                EXPECT_EQ(p.count, 250) << place;
                EXPECT_EQ(p.changed, 0u) << place;  // written back
                EXPECT_EQ(p.entries[0][0], place == 2 ? 1 : 250) << place;
                EXPECT_EQ(p.entries[249][0], place == 2 ? 250 : 1) << place;
                for (int i = 0; i < 250; i++) {
                    ASSERT_EQ(p.entries[i][1], 99) << place << " " << i;
                }
            }
            EXPECT_EQ(lists->places[0].count, 0);
            EXPECT_EQ(lists->places[1].count, 0);
            EXPECT_GT(flash->file_writes, writes) << press;  // the bank written
        }
        // Nothing is written when the screen is left.
        const int before = flash->file_writes;
        pad->pressed = 0x4000;
        EXPECT_TRUE(ItemFill_Step());
        EXPECT_EQ(flash->file_writes, before);
        pad->pressed = 0;
        EXPECT_FALSE(ItemFill_Step());
        Heap_PopRegion(HeapTag("item"));
    }));
}

}  // namespace
