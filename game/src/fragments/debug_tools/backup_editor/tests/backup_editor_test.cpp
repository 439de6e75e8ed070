// The backup editor on the save layer over a fake flash: each row's edit on A, the round switch,
// the leave that stores and seals, and a visit that changes nothing leaving the flash alone.
#include <gtest/gtest.h>

#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/backup_editor/backup_editor.h"
#include "libultra/os_cont.h"
#include "testing/SaveTesting.h"

namespace {

class BackupEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(Save_OpenAllBanks(), 1);
        BackupEditor_Init();
    }
    static void PressA(int32_t row) {
        gBackupEditor.cursor = row;
        EXPECT_EQ(BackupEditor_HandleInput(0, A_BUTTON), 0);
    }
    Testing::SaveHarness save;
};

// Every row from its stored 0: the first A's value, the second's, the third's.
TEST_F(BackupEditor, EachRowsEditOnA) {
    struct Case {
        int32_t row;
        uint32_t first, second, third;
    };
    const Case cases[] = {{0, 1, 2, 0},   {1, 1, 2, 0},          {2, 1, 0, 1},  {3, 1, 0, 1},
                          {4, 1, 0, 1},   {5, 15, 0, 15},        {8, 15, 0, 15}, {9, 0xFFFF, 0, 0xFFFF},
                          {10, 0xFF, 0, 0xFF}, {11, 0xFFFF, 0, 0xFFFF}, {12, 0xFF, 0, 0xFF}, {13, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(BackupEditor_RowValue(c.row), 0u);
        PressA(c.row);
        EXPECT_EQ(BackupEditor_RowValue(c.row), c.first);
        PressA(c.row);
        EXPECT_EQ(BackupEditor_RowValue(c.row), c.second);
        PressA(c.row);
        EXPECT_EQ(BackupEditor_RowValue(c.row), c.third);
    }
    // The words and bits where the save keeps them (little-endian words).
    EXPECT_EQ(gBackupEditor.rounds[0][2], 0xFF);
    EXPECT_EQ(gBackupEditor.rounds[0][3], 0x00);
    EXPECT_EQ(gBackupEditor.options[kSaveOptionsRoundWord], 0x04);
    EXPECT_EQ(gBackupEditor.unlocks[0], 0x04);
}

// Any non-zero value is cleared by A; the speeds step by the unsigned byte (2 and 255 go to 0).
TEST_F(BackupEditor, NonZeroValuesClearAndTheSpeedsWrap) {
    gBackupEditor.progress[0] = 2;
    gBackupEditor.progress[1] = 255;
    gBackupEditor.rounds[0][0] = 0x34;  // word at 0: 0x1234
    gBackupEditor.rounds[0][1] = 0x12;
    gBackupEditor.rounds[0][12] = 1;
    for (int32_t row : {0, 1, 9, 12}) {
        PressA(row);
        EXPECT_EQ(BackupEditor_RowValue(row), 0u) << row;
    }
}

// C-right switches only rows 3-12 to the other round; the rows 0-2 and 13 stay the same.
TEST_F(BackupEditor, TheRoundSwitchChangesOnlyTheRoundRows) {
    PressA(0);
    PressA(2);
    PressA(5);
    PressA(13);
    EXPECT_EQ(BackupEditor_HandleInput(0, R_CBUTTONS), 0);
    EXPECT_EQ(gBackupEditor.round, 1);
    EXPECT_EQ(BackupEditor_RowValue(5), 0u);
    for (int32_t row : {0, 2, 13}) {
        EXPECT_EQ(BackupEditor_RowValue(row), 1u) << row;
    }
    PressA(4);
    EXPECT_EQ(gBackupEditor.rounds[1][10], 1);
    EXPECT_EQ(gBackupEditor.rounds[0][10], 0);
    EXPECT_EQ(BackupEditor_HandleInput(0, R_CBUTTONS), 0);
    EXPECT_EQ(BackupEditor_RowValue(5), 15u);
}

// Up and down stop at the first and last rows; A with B in one frame edits and stays.
TEST_F(BackupEditor, TheCursorStopsAtTheEdgesAndABeatsB) {
    EXPECT_EQ(BackupEditor_HandleInput(U_JPAD, 0), 0);
    EXPECT_EQ(gBackupEditor.cursor, 0);
    for (int i = 0; i < 20; i++) {
        BackupEditor_HandleInput(D_JPAD, 0);
    }
    EXPECT_EQ(gBackupEditor.cursor, 13);
    EXPECT_EQ(BackupEditor_HandleInput(0, A_BUTTON | B_BUTTON), 0);
    EXPECT_EQ(BackupEditor_RowValue(13), 1u);
}

// B stores the copies and seals the settings block, which the banks' write puts on the flash; an
// edit made and undone leaves the block clean and the flash untouched.
TEST_F(BackupEditor, LeavingStoresSealsAndWritesOnlyAChange) {
    Save_WriteAllBanks();
    const std::vector<uint8_t> before = save.flash.image;
    const int writes = save.flash.file_writes;
    PressA(13);
    PressA(13);
    EXPECT_EQ(BackupEditor_HandleInput(0, B_BUTTON), 1);
    Save_WriteAllBanks();
    EXPECT_EQ(save.flash.file_writes, writes);
    EXPECT_EQ(save.flash.image, before);

    PressA(13);
    EXPECT_EQ(BackupEditor_HandleInput(0, B_BUTTON), 1);
    Save_WriteAllBanks();
    const uint8_t* settings = save.flash.Element(20, 0, 0, 0);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Save_Read16(settings + kSaveSettingsOptions + kSaveOptionsRoundWord) & 0x0004, 0x0004);
    EXPECT_TRUE(save.flash.ElementValid(20, 0, 0, 0));
    uint8_t options[kSaveOptionsSize];
    Settings_GetOptions(options);
    EXPECT_EQ(options[kSaveOptionsRoundWord], 0x04);
}

}  // namespace
