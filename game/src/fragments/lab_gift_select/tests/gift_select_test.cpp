// The gift selection overlay over the cartridge fakes: the decorations' event flags, the day's
// five gifts (a sixth refused without a change), the same visit from the same seed, the presents'
// fall-backs, the gift record and the daily counter's reset.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/lab_gift_select/gift_select.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint32_t kExtraBit = 1u << 13;

// The base fixture is set up first and torn down last, and the fakes' cartridge state is cleared
// on both sides, so a counter or decoration bit written by one test cannot reach the next.
class GiftSelect : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        TheFakes().cart = {};
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.flags[0] = kExtraBit;
        // The two bytes differ so that the tests can tell their order: 0xA5 is expected first in
        // the cartridge's list, then 0x5A.
        c.trainer_id[0] = 0xA55A;
        // Rows 0x10+, items 1..37, decorations 0..36 with codes (low byte n, high byte 40 + n).
        std::memset(gGiftSelData, 0, sizeof gGiftSelData);
        // Three rows of 36 bytes, each filled with one value: offsets 0-35 hold 0x10, 36-71 hold
        // 0x11 and 72-107 hold 0x12. A byte copied from a row therefore tells which row it came
        // from.
        for (uint32_t i = 0; i < 108; i++) gGiftSelData[kGiftSelRows + i] = uint8_t(0x10 + i / 36);
        for (uint32_t i = 0; i < 37; i++) gGiftSelData[kGiftSelItems + i] = uint8_t(i + 1);
        for (uint32_t i = 0; i < 37; i++) gGiftSelData[kGiftSelDecorations + i] = uint8_t(i);
        // The 43 codes of two bytes fill 186-271, right up to the gift record at 272.
        for (uint32_t n = 0; n < 43; n++) {
            gGiftSelData[kGiftSelCodes + 2 * n] = uint8_t(n);
            gGiftSelData[kGiftSelCodes + 2 * n + 1] = uint8_t(40 + n);
        }
    }
    void TearDown() override {
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    static uint8_t* Extra() { return TheFakes().cart.extra_block[0]; }
    static void Select(uint32_t at, uint8_t flag, uint8_t item, uint8_t decoration) {
        gGiftSelData[at] = flag;
        gGiftSelData[at + 1] = item;
        gGiftSelData[at + 2] = decoration;
    }
    SynthCart::Cart cart;
};

TEST_F(GiftSelect, DecorationFlags) {
    // Decoration 40 is the last on the first offset (40 + 676); 41 takes the second (41 + 679), so
    // the flags 717-719 between them belong to no decoration.
    EXPECT_EQ(fragment88(40), 716u);
    EXPECT_EQ(fragment88(41), 720u);
    EXPECT_EQ(fragment88(0), 676u);
}

TEST_F(GiftSelect, FiveGiftsADayAndTheSixthChangesNothing) {
    ASSERT_TRUE(RunOnGame([&] {
        for (int n = 0; n < 5; n++) {
            EXPECT_TRUE(GiftSel_TryPrepareSelections(0, 0)) << n;
            EXPECT_EQ(Extra()[1509], n + 1);
            // The visitors' ids follow the counter as five pairs in bytes 1510-1519; the fifth
            // visit (n = 4) writes 1518 and 1519.
            EXPECT_EQ(Extra()[1510 + 2 * n], 0xA5) << n;
            EXPECT_EQ(Extra()[1511 + 2 * n], 0x5A) << n;
            for (uint32_t at : {kGiftSelSelectionA, kGiftSelSelectionB}) {
                EXPECT_LE(gGiftSelData[at], 1);
                EXPECT_LE(gGiftSelData[at + 1], 33);  // item selections 0-33
                EXPECT_LE(gGiftSelData[at + 2], 36);
            }
        }
        // Both copies are taken after the fifth gift. 1600 bytes reach past the gift record, which
        // ends at 1583, so a record stored on the refused visit would show too.
        std::vector<uint8_t> before(Extra(), Extra() + 1600);
        const std::vector<uint8_t> data(gGiftSelData, gGiftSelData + sizeof gGiftSelData);
        uint16_t cartridge = 7, game = 9;
        const uint8_t owned[256] = {};
        GiftSel_PrepareAndChoose(0, &cartridge, &game, owned, 0);
        EXPECT_EQ(cartridge, 7);
        EXPECT_EQ(game, 9);
        EXPECT_EQ(std::vector<uint8_t>(Extra(), Extra() + 1600), before);
        EXPECT_EQ(std::vector<uint8_t>(gGiftSelData, gGiftSelData + sizeof gGiftSelData), data);
    }));
}

TEST_F(GiftSelect, TheSameSeedMakesTheSameSelections) {
    ASSERT_TRUE(RunOnGame([&] {
        for (uint32_t seed : {1u, 1234u, 0xDEADBEEFu}) {
            uint8_t first[3], second[3];
            Rand_SetSeed(seed);
            GiftSel_FillSelection(0xA5, 0x5A, first, 1);
            // Seeding again puts the generator back to the same start; without it the second
            // selection would use later draws.
            Rand_SetSeed(seed);
            GiftSel_FillSelection(0xA5, 0x5A, second, 1);
            EXPECT_EQ(std::memcmp(first, second, 3), 0) << seed;
        }
    }));
}

TEST_F(GiftSelect, PresentsAndTheirFallBacks) {
    ASSERT_TRUE(RunOnGame([&] {
        uint8_t owned[256] = {};
        // A decoration the cartridge lacks: its code, its bit and its event flag.
        Select(kGiftSelSelectionA, 1, 4, 3);
        // Decoration 3 has low byte 3 and high byte 43, which gives 11011. Bit 3 of byte 1520
        // (0x08) then marks it as received, and the second call below depends on that bit.
        EXPECT_EQ(GiftSel_ChooseCartridgePresent(0), 3 | (43 << 8));
        EXPECT_NE(Extra()[1520] & 0x08, 0);
        // Already received: the item of the selection instead, into the hand-out byte.
        EXPECT_EQ(GiftSel_ChooseCartridgePresent(0), 5);
        EXPECT_EQ(Extra()[1508], 5);
        // Above 36: item 173, the cartridge untouched.
        Extra()[1508] = 0;
        Select(kGiftSelSelectionA, 0, 37, 40);
        EXPECT_EQ(GiftSel_ChooseCartridgePresent(0), kGiftSelFallbackItem);
        EXPECT_EQ(Extra()[1508], 0);
        // An item entry of 0: item 173 after clearing the hand-out byte.
        Extra()[1508] = 9;
        gGiftSelData[kGiftSelItems + 2] = 0;
        Select(kGiftSelSelectionA, 0, 2, 0);
        EXPECT_EQ(GiftSel_ChooseCartridgePresent(0), kGiftSelFallbackItem);
        EXPECT_EQ(Extra()[1508], 0);
        // The game's present: a decoration it lacks, else the item, else 173.
        Select(kGiftSelSelectionB, 1, 6, 5);
        // The game's present is 256 plus the code's high byte: decoration 5 gives 256 + 45 = 301,
        // and 45 is also its index in owned.
        EXPECT_EQ(GiftSel_ChooseGamePresent(owned), 256 + 45);
        owned[45] = 1;
        EXPECT_EQ(GiftSel_ChooseGamePresent(owned), 7);
        // 37 is one past the last valid index of both tables, so neither the decoration nor the
        // item can be given.
        Select(kGiftSelSelectionB, 1, 37, 37);
        EXPECT_EQ(GiftSel_ChooseGamePresent(owned), kGiftSelFallbackItem);
    }));
}

TEST_F(GiftSelect, TheGiftRecordAndTheDailyReset) {
    ASSERT_TRUE(RunOnGame([&] {
        TheFakes().cart.kind[0] = 6;
        GiftSel_StoreGiftRecord(0);
        EXPECT_EQ(Extra()[1533], 1);
        const uint8_t* record = Extra() + 1534;
        EXPECT_EQ(record[11], 2);
        EXPECT_GE(record[12], 0x10);
        EXPECT_LE(record[12], 0x12);
        // The row sits at record bytes 12-47 (36 bytes), so equal first and last bytes fit one row
        // copied whole.
        EXPECT_EQ(record[47], record[12]);
        EXPECT_EQ(record[48], 0xFF);
        EXPECT_EQ(record[49], 0);
        struct Case {
            uint8_t flag, day, today;
            bool reset;
        };
        // A clear flag resets even on the same day. With the flag set, a different day resets,
        // also when it is the lower number (139 to 2), so the rule is inequality and not "later
        // than".
        const Case cases[] = {{0, 5, 5, true}, {1, 5, 5, false}, {1, 5, 6, true}, {1, 139, 2, true}};
        for (const Case& c : cases) {
            Extra()[1509] = 3;
            Extra()[1530] = c.flag;
            Extra()[1531] = c.day;
            Extra()[1532] = 77;
            GiftSel_ResetDailyCounter(0, c.today);
            EXPECT_EQ(Extra()[1509], c.reset ? 0 : 3) << int(c.flag) << " " << int(c.day) << " " << int(c.today);
            EXPECT_EQ(Extra()[1530], 1);
            EXPECT_EQ(Extra()[1531], c.today);
            EXPECT_EQ(Extra()[1532], 77);
        }
    }));
}

}  // namespace
