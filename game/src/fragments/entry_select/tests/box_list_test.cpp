// The box list's listing: the cartridge's boxes as far as it has them, the rentals as the last box
// (unfiltered, in species order in sort mode 1), the cup's level range, the orders keeping equal
// keys in box order, L and R over the non-empty boxes, and the rows of four.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "data/rules.h"
#include "data/species.h"
#include "fragments/entry_select/box_list.h"
#include "game_link.h"
#include "game_testing/test_pads.h"
#include "kernel/archive.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using KernelTesting::TheFakes;

std::vector<uint8_t> Stored(uint8_t species, uint8_t level, uint8_t flags = 0) {
    std::vector<uint8_t> bytes(sizeof(CreatureRecord), 0);
    auto* c = reinterpret_cast<CreatureRecord*>(bytes.data());
    c->species = species;
    c->level = level;
    c->flags = flags;
    return bytes;
}

class BoxListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheFakes().cart = {};
        std::memcpy(species_before, gSpeciesBase, sizeof species_before);
        std::memcpy(orders_before, NameOrderBlock, sizeof orders_before);
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        rules = {};
        Bits_FillAll(rules.species_set, 1);
        rules.min_level = 5;
        rules.max_level = 50;
        gBoxListSortMode = 1;
        list = std::make_unique<BoxList>();
    }
    // The species data, the species orders and the sort mode outlive a visit of the screen: the
    // tests after this one find them as they were before it.
    void TearDown() override {
        TheFakes().cart = {};
        std::memcpy(gSpeciesBase, species_before, sizeof species_before);
        std::memcpy(NameOrderBlock, orders_before, sizeof orders_before);
        gBoxListSortMode = 1;
    }
    // A rental row of these species in memory (24-byte members from byte 4).
    RentalList Rentals(std::initializer_list<uint8_t> species) {
        rental_bytes.assign(kRentalHeader + kOpponentMemberSize * species.size(), 0);
        rental_bytes[0] = uint8_t(species.size());
        size_t i = 0;
        for (uint8_t s : species) {
            rental_bytes[kRentalHeader + kOpponentMemberSize * i] = 20;  // level
            rental_bytes[kRentalHeader + kOpponentMemberSize * i + 1] = s;
            i++;
        }
        return {rental_bytes.data(), int32_t(species.size())};
    }
    Testing::SaveHarness save;
    RulesRecord rules;
    std::unique_ptr<BoxList> list;
    std::vector<uint8_t> rental_bytes;
    uint8_t species_before[sizeof gSpeciesBase];
    uint8_t orders_before[sizeof NameOrderBlock];
};

// Twelve storage boxes: boxes 13 and 14 (storage 12 and 13) are never listed. Out-of-range levels
// and eggs are not listed at all.
TEST_F(BoxListTest, ACartridgeListsItsPartyAndTheBoxesItHas) {
    TheFakes().cart.boxes[1] = 12;
    TheFakes().cart.List(kGbCartPartyList, 1, 0) = {Stored(4, 10), Stored(7, 60), Stored(9, 4), Stored(10, 10, 1)};
    TheFakes().cart.List(kGbCartBoxList, 1, 11) = {Stored(25, 30)};
    TheFakes().cart.List(kGbCartBoxList, 1, 12) = {Stored(26, 30)};
    TheFakes().cart.List(kGbCartBoxList, 1, 13) = {Stored(27, 30)};
    BoxList_Init(list.get(), nullptr, &rules, 0, 1, Rentals({}));
    EXPECT_EQ(list->mask, (1u << 0) | (1u << 12));
    EXPECT_EQ(list->current, 0);
    EXPECT_EQ(list->boxes[0].count, 1);  // 7 above 50, 9 below 5, 10 an egg
    EXPECT_EQ(list->boxes[0].species[0], 4);
    EXPECT_EQ(list->boxes[12].species[0], 25);
}

TEST_F(BoxListTest, WithoutACartridgeOnlyTheRentalsAreThereUnfiltered) {
    rules.min_level = 50;  // no rental admitted: they are listed all the same
    BoxList_Init(list.get(), nullptr, &rules, 0, kBoxListOnlyRentals, Rentals({3, 1, 2}));
    EXPECT_EQ(list->mask, 1u << kBoxListRentalBox);
    EXPECT_EQ(list->current, kBoxListRentalBox);
    EXPECT_EQ(list->boxes[kBoxListRentalBox].count, 3);
    EXPECT_FALSE(BoxList_ChangeBox(list.get(), 1));  // a single box: L and R do nothing
    EXPECT_FALSE(BoxList_ChangeBox(list.get(), -1));
}

// Mode 1 shows the rentals in the species order, the cartridge's boxes in box order; modes 2 and
// 3 sort by species number and by sort byte, equal keys keeping box order.
TEST_F(BoxListTest, TheSortModesAndTheRentalsSpeciesOrder) {
    uint8_t* position_of = NameOrderBlock + 0x101;
    for (int i = 0; i < 253; i++) {
        position_of[i] = uint8_t(253 - i);  // species s at place 254 - s: the order runs backwards
    }
    gSpeciesBase[(30 - 1) * 22] = 9;  // sort bytes: 30 -> 9, 31 -> 1, 32 -> 9
    gSpeciesBase[(31 - 1) * 22] = 1;
    gSpeciesBase[(32 - 1) * 22] = 9;
    TheFakes().cart.List(kGbCartPartyList, 0, 0) = {Stored(32, 10), Stored(30, 10), Stored(31, 10)};
    BoxList_Init(list.get(), nullptr, &rules, 0, 0, Rentals({10, 30, 20}));
    struct Case {
        uint8_t mode;
        int box;
        std::vector<int> positions;
    } cases[] = {{1, 0, {0, 1, 2}},   {2, 0, {1, 2, 0}},   {3, 0, {2, 0, 1}},
                 {1, 15, {1, 2, 0}},  {2, 15, {0, 2, 1}}};
    for (const Case& c : cases) {
        gBoxListSortMode = c.mode;
        const uint8_t* order = BoxList_Order(list.get(), c.box);
        EXPECT_EQ(std::vector<int>(order, order + 3), c.positions) << int(c.mode) << " " << c.box;
    }
}

// L and R skip empty boxes and wrap around through the rental box; each box keeps its top row.
TEST_F(BoxListTest, BoxesChangeOverTheNonEmptyOnesAndWrap) {
    TheFakes().cart.boxes[2] = 14;
    TheFakes().cart.List(kGbCartPartyList, 2, 0) = {Stored(1, 10)};
    TheFakes().cart.List(kGbCartBoxList, 2, 4) = {Stored(2, 10)};  // box 5
    BoxList_Init(list.get(), nullptr, &rules, 0, 2, Rentals({5}));
    std::vector<int> visited;
    for (int i = 0; i < 4; i++) {
        ASSERT_TRUE(BoxList_ChangeBox(list.get(), 1));
        visited.push_back(list->current);
    }
    EXPECT_EQ(visited, (std::vector<int>{5, 15, 0, 5}));
    list->top_row = 2;
    ASSERT_TRUE(BoxList_ChangeBox(list.get(), -1));
    EXPECT_EQ(list->current, 0);
    EXPECT_EQ(list->top_row, 0);
    ASSERT_TRUE(BoxList_ChangeBox(list.get(), 1));
    EXPECT_EQ(list->top_row, 2);  // box 5's own
}

// A row of four from the current box: origin tags, rentals marked and converted, held items
// dropped under rules without them; a row past the count fills nothing.
TEST_F(BoxListTest, RowsOfFourCarryTheirOriginTags) {
    BoxList_Init(list.get(), nullptr, &rules, 0, kBoxListOnlyRentals, Rentals({6, 7, 8, 9, 11}));
    rental_bytes[kRentalHeader + 2] = 83;  // the first rental holds item 83
    BoxListRow& row = list->rows[0];
    ASSERT_EQ(BoxList_FillRow(list.get(), &row, 0), 4);
    gBoxListSortMode = 2;
    ASSERT_EQ(BoxList_FillRow(list.get(), &row, 0), 4);
    EXPECT_EQ(row.entries[0].creature.species, 6);
    EXPECT_EQ(row.entries[0].creature.level, 20);
    EXPECT_EQ(row.entries[0].creature.held_item, 0);  // rules without held items
    EXPECT_NE(row.entries[0].creature.flags & kRentalMark, 0);
    EXPECT_EQ(std::vector<int>(row.entries[3].origin, row.entries[3].origin + 4), (std::vector<int>{5, 15, 3, 9}));
    EXPECT_EQ(BoxList_FillRow(list.get(), &row, 1), 1);
    EXPECT_EQ(row.entries[1].creature.species, 0);
    EXPECT_EQ(BoxList_FillRow(list.get(), &row, 2), 0);
    Rules_SetFlag(&rules, RulesFlag::HeldItemsAllowed, true);
    BoxList_FillRow(list.get(), &row, 0);
    EXPECT_EQ(row.entries[0].creature.held_item, 83);
}

// Holding R keeps changing boxes at the end of each slide; letting go stops at the next one.
TEST_F(BoxListTest, HeldRKeepsChangingBoxes) {
    TheFakes().cart.boxes[0] = 14;
    TheFakes().cart.List(kGbCartPartyList, 0, 0) = {Stored(1, 10)};
    TheFakes().cart.List(kGbCartBoxList, 0, 1) = {Stored(2, 10)};  // box 2
    TheFakes().cart.List(kGbCartBoxList, 0, 4) = {Stored(3, 10)};  // box 5
    BoxList_Init(list.get(), nullptr, &rules, 0, 0, Rentals({}));
    MenuLib_PinTime60(true, 6.0f);
    list->state = kBoxListInput;
    BoxList_HandleInput(list.get(), 0x0010, 0x0010);
    EXPECT_EQ(list->current, 2);
    InputPad pad{};
    InputPad* saved = KernelTesting::PutPad(0, &pad);
    std::vector<int> boxes;
    for (int frame = 0; frame < 6; frame++) {
        pad.held = frame < 3 ? 0x0010 : 0;  // slides of three frames; R let go during the second
        BoxList_Update(list.get(), nullptr);
        boxes.push_back(list->current);
    }
    KernelTesting::PutPad(0, saved);
    MenuLib_PinTime60(false, 1.0f);
    EXPECT_EQ(boxes, (std::vector<int>{2, 2, 5, 5, 5, 5}));
    EXPECT_EQ(list->state, kBoxListInput);
}

}  // namespace
