// The held-item chooser on the six standard items: the opening walk for a blocked initial item,
// its ends, a short list's four rows, cancel and no item, the glides, and the stay-open replay.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/entry_select/item_picker.h"

namespace {

// The list: 0, 78, 79, 80, 83, 84, 173 (class 1 by id).
class ItemPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uint32_t set[kMenuItemSetWords] = {};
        MenuLib_AddStandardItems(set, true);
        ItemPicker_Init(&picker, 155, 225, 0, set);
        std::memset(blocked, 0, sizeof blocked);
        MenuLib_PinTime60(true, 4.0f);
    }
    void TearDown() override { MenuLib_PinTime60(false, 1.0f); }
    void Block(std::initializer_list<int> items) {
        for (int item : items) {
            MenuLib_SetBit(blocked, item, true);
        }
    }
    ItemPicker picker;
    uint32_t blocked[kMenuItemSetWords];
};

// A blocked initial item: the first free one from the last chosen position on, wrapping after the
// last entry to entry 1; the entry just before the last chosen is never examined.
TEST_F(ItemPickerTest, ABlockedInitialItemMovesToTheFirstFreeOne) {
    ASSERT_EQ(picker.list.count, 7);
    struct Case {
        int16_t last;
        std::vector<int> blocked;
        int initial;
        int cursor_item;
    } cases[] = {
        {1, {78}, 78, 79},
        {3, {78, 80, 83}, 80, 84},
        {5, {84, 173}, 84, 78},              // wraps to entry 1
        {3, {78, 80, 83, 84, 173}, 80, 80},  // 79 lies just before: never examined, the item stays
        {0, {78}, 78, 78},                   // after the no-item entry: no walk
        {9, {78}, 78, 79},                   // past the list (a shorter one than last time): from entry 1
        {2, {}, 0, 79},                      // no initial item: the walk finds the first free one
    };
    for (const Case& c : cases) {
        std::memset(blocked, 0, sizeof blocked);
        for (int item : c.blocked) {
            MenuLib_SetBit(blocked, item, true);
        }
        picker.last_chosen = c.last;
        ItemPicker_Open(&picker, c.initial, blocked, 0);
        EXPECT_EQ(ItemPicker_GetCursorItem(&picker), c.cursor_item) << c.last << " " << c.initial;
    }
}

// Seven entries make four rows (the first holding only the no-item entry): the list never
// scrolls, and C-down does nothing.
TEST_F(ItemPickerTest, AShortListHasFourRows) {
    EXPECT_EQ(picker.rows, 4);
    ItemPicker_Open(&picker, 173, nullptr, 0);
    EXPECT_EQ(picker.top_row, 0);
    EXPECT_EQ(picker.row, 3);  // cell 7: row 3, column 1
    EXPECT_EQ(picker.column, 1);
    picker.state = kItemPickerInput;
    ItemPicker_HandleInput(&picker, 0x0004);
    EXPECT_EQ(picker.state, kItemPickerInput);
    EXPECT_EQ(ItemPicker_CellEntry(&picker, 1), -1);  // the first row's right cell is empty
}

// B answers -2, the no-item entry 0, a blocked item or the empty cell refuses; the glides last 4
// frames sideways and 1 up and down.
TEST_F(ItemPickerTest, AnswersAndGlides) {
    ItemPicker_Open(&picker, 0, nullptr, 0);
    EXPECT_EQ(ItemPicker_GetCursorItem(&picker), 78);  // no item given: the walk's first free one
    ItemPicker_Update(&picker, nullptr);  // appeared
    ASSERT_EQ(picker.state, kItemPickerInput);
    picker.top_row = picker.row = picker.column = 0;
    ItemPicker_HandleInput(&picker, 0x0100);  // to the empty cell
    EXPECT_EQ(picker.glide_length, 4);
    picker.state = kItemPickerInput;
    ItemPicker_HandleInput(&picker, 0x8000);
    EXPECT_EQ(picker.state, kItemPickerInput);  // refused
    ItemPicker_HandleInput(&picker, 0x0400);
    EXPECT_EQ(picker.glide_length, 1);
    picker.state = kItemPickerInput;
    picker.column = 0;
    picker.row = 0;
    ItemPicker_HandleInput(&picker, 0x8000);
    EXPECT_EQ(ItemPicker_GetResult(&picker), 0);
    EXPECT_EQ(picker.last_chosen, 0);
    ItemPicker_Open(&picker, 79, nullptr, 0);
    ItemPicker_Update(&picker, nullptr);
    ItemPicker_HandleInput(&picker, 0x4000);
    EXPECT_EQ(ItemPicker_GetResult(&picker), -2);
}

// Staying open, the chooser keeps answering in state 5 and the next opening replays its appearing.
TEST_F(ItemPickerTest, StayingOpenReplaysTheAppearing) {
    ItemPicker_Open(&picker, 79, nullptr, 1);
    ItemPicker_Update(&picker, nullptr);
    ItemPicker_HandleInput(&picker, 0x8000);
    for (int f = 0; f < 3; f++) {
        ItemPicker_Update(&picker, nullptr);
    }
    EXPECT_EQ(picker.state, kItemPickerAnswered);
    EXPECT_EQ(ItemPicker_GetResult(&picker), 79);
    ItemPicker_Open(&picker, 80, nullptr, 1);
    EXPECT_EQ(picker.state, kItemPickerAppearing);
    EXPECT_EQ(ItemPicker_GetResult(&picker), -1);
}

}  // namespace
