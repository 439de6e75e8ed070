// The menu library's held items: classes and the species-bound items, sets, the standard and the
// cartridge's items, the ordered list with its 63 places, the descriptions; deleting a box team.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using KernelTesting::TheFakes;

class MenuItems : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(gItemRecords, 0, sizeof gItemRecords);
        SetEffect(200, 5);    // effects 1-16: class 2
        SetEffect(201, 17);   // above 16: class 3
        SetEffect(202, 50);   // 50-66: class 4
        SetEffect(203, 66);
        SetEffect(204, 67);   // class 3 again
    }
    static void SetEffect(int item, uint8_t effect) { gItemRecords[(item - 1) * 3] = effect; }
    uint32_t set[8] = {};
};

TEST_F(MenuItems, ClassesAndTheSpeciesBoundItems) {
    struct Case {
        int item, item_class;
    } cases[] = {{163, 5}, {30, 5}, {118, 5}, {105, 5}, {35, 5}, {78, 1}, {173, 1}, {91, 0}, {94, 0},
                 {146, 3}, {152, 3}, {200, 2}, {201, 3}, {202, 4}, {203, 4}, {204, 3}, {199, 0}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MenuLib_GetItemClass(c.item), c.item_class) << c.item;
    }
    struct Use {
        int item, species;
        bool usable;
    } uses[] = {{163, 25, true}, {163, 26, false}, {118, 104, true}, {118, 105, true}, {118, 106, false},
                {78, 1, true}, {91, 1, false}, {202, 9, true}};
    for (const Use& u : uses) {
        EXPECT_EQ(MenuLib_IsItemUsableBySpecies(u.item, u.species), u.usable) << u.item << " " << u.species;
    }
    // Species 25 may hold its own item only: the other four are blocked.
    MenuLib_BlockForeignSpeciesItems(set, 25);
    for (int item : {30, 118, 105, 35}) {
        EXPECT_TRUE(MenuLib_TestBit(set, item)) << item;
    }
    EXPECT_FALSE(MenuLib_TestBit(set, 163));
    EXPECT_FALSE(MenuLib_TestBit(set, 300));  // past the set: never
}

// Entry 0 is no item; then the set's items by class 1-5 and id; never an item above 254.
TEST_F(MenuItems, TheListGoesByClassThenIdAndKeepsItsSixtyFourBytes) {
    Testing::SaveHarness save;
    for (int item : {202, 163, 201, 83, 78, 200, 91, 255}) {
        MenuLib_SetBit(set, item, true);
    }
    MenuItemList list;
    MenuLib_BuildItemList(&list, set);
    EXPECT_EQ(std::vector<int>(list.items, list.items + list.count), (std::vector<int>{0, 78, 83, 200, 201, 202, 163}));
    EXPECT_EQ(MenuLib_FindItemInList(&list, 201), 4);
    EXPECT_EQ(MenuLib_FindItemInList(&list, 91), 0);  // class 0 is never listed

    // 100 items of class 2: 63 are listed, with one line for the rest.
    for (int item = 1; item <= 254; item++) {
        SetEffect(item, 3);
    }
    MenuLib_SetAllFlags(set, 1);
    testing::internal::CaptureStderr();
    MenuLib_BuildItemList(&list, set);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(list.count, 64);
    EXPECT_EQ(list.items[63] != 0, true);
    EXPECT_NE(log.find("[menu] the item list holds 63 items"), std::string::npos) << log;
    static_assert(sizeof(list.items) == 64);
}

// The standard items, and a cartridge's held items and item lists; a list that cannot be opened
// fills nothing.
TEST_F(MenuItems, StandardAndCartridgeItems) {
    Testing::SaveHarness save;
    MenuLib_AddStandardItems(set, true);
    for (int item : {78, 79, 80, 83, 84, 173}) {
        EXPECT_TRUE(MenuLib_TestBit(set, item)) << item;
    }
    MenuLib_AddStandardItems(set, false);
    EXPECT_EQ(std::vector<uint32_t>(set, set + 8), std::vector<uint32_t>(8, 0));

    TheFakes().cart = {};
    TheFakes().cart.boxes[1] = 1;
    auto member = [](uint8_t species, uint8_t item) {
        std::vector<uint8_t> bytes(88, 0);
        bytes[0] = species;
        bytes[1] = item;
        return bytes;
    };
    TheFakes().cart.List(kGbCartPartyList, 1, 0) = {member(4, 17), member(7, 0)};
    TheFakes().cart.List(kGbCartBoxList, 1, 0) = {member(9, 42)};
    TheFakes().cart.List(kGbCartItemList, 1, 1) = {{33, 5}, {0, 1}};
    MenuLib_AddCartItems(set, 1, true);
    std::vector<int> items;
    for (int item = 0; item < 256; item++) {
        if (MenuLib_TestBit(set, item)) {
            items.push_back(item);
        }
    }
    EXPECT_EQ(items, (std::vector<int>{17, 33, 42}));
    uint32_t other[8] = {};
    MenuLib_AddCartItems(other, 2, true);  // nothing in slot 2
    EXPECT_EQ(std::vector<uint32_t>(other, other + 8), std::vector<uint32_t>(8, 0));
    TheFakes().cart = {};
}

TEST_F(MenuItems, DescriptionsComeFromMessageFileNine) {
    Testing::SaveHarness save;
    TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
        return file == 9 && entry == 4 ? "A FINE ITEM" : nullptr;
    };
    EXPECT_STREQ(MenuLib_GetItemDescription(5), "A FINE ITEM");
    EXPECT_STREQ(MenuLib_GetItemDescription(0), "");
    TheFakes().message_override = nullptr;
}

// The lowest sum of any three members' levels, over the members before the first empty entry;
// 600 with fewer than three.
TEST(MenuParty, TheLowestTrioSum) {
    struct Case {
        std::vector<int> levels;  // 0: an empty entry
        int32_t sum;
    } cases[] = {{{50, 10, 30, 20}, 60}, {{5, 5}, 600}, {{}, 600}, {{40, 40, 40, 0, 1, 1}, 120},
                 {{100, 100, 100, 100, 100, 1}, 201}};
    for (const Case& c : cases) {
        static MemberEntry entries[6];
        std::memset(entries, 0, sizeof entries);
        for (size_t i = 0; i < c.levels.size(); i++) {
            entries[i].creature.species = uint8_t(c.levels[i] != 0 ? 9 : 0);
            entries[i].creature.level = uint8_t(c.levels[i]);
        }
        EXPECT_EQ(MenuLib_GetLowestTrioLevelSum(entries), c.sum) << c.levels.size();
    }
}

TEST(MenuParty, ParticipantColours) {
    struct Case {
        int32_t n;
        std::vector<int> rgb;
    } cases[] = {{0, {140, 140, 255}}, {1, {60, 210, 90}}, {2, {255, 100, 70}}, {3, {255, 240, 0}},
                 {4, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const Case& c : cases) {
        const uint8_t* rgb = MenuLib_GetPlayerColour(c.n);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), c.rgb) << c.n;
    }
}

// Deleting team n moves the later teams forward and empties the last slot, with one write.
TEST(MenuBoxTeams, DeletingATeamMovesTheLaterOnesForwardWithOneWrite) {
    Testing::SaveHarness save;
    ASSERT_EQ(Save_OpenBank(0), 1);
    ASSERT_EQ(Save_OpenBank(1), 1);
    const int32_t previous = Box_SelectCurrent(3);
    for (int s = 0; s < 4; s++) {
        uint8_t bytes[kSaveTeamSlotSize] = {};
        bytes[0] = kSaveFlagUsed;
        bytes[kSaveTeamSlotCount] = uint8_t(s + 1);
        Box_WriteSlot(bytes, s);
    }
    Box_SelectCurrent(previous);
    Save_SealAllBanks();
    Save_WriteAllBanks();
    const int writes = save.flash.file_writes;
    EXPECT_EQ(MenuLib_DeleteBoxTeam(3, 1), 1);
    EXPECT_EQ(save.flash.file_writes, writes + 1);
    Box_SelectCurrent(3);
    std::vector<int> counts;
    for (int s = 0; s < 10; s++) {
        uint8_t bytes[kSaveTeamSlotSize];
        Box_ReadSlot(bytes, s);
        counts.push_back((bytes[0] & kSaveFlagUsed) != 0 ? bytes[kSaveTeamSlotCount] : 0);
    }
    Box_SelectCurrent(previous);
    EXPECT_EQ(counts, (std::vector<int>{1, 3, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(MenuLib_DeleteBoxTeam(6, 0), 0);
    EXPECT_EQ(MenuLib_DeleteBoxTeam(3, 10), 0);
}

}  // namespace
