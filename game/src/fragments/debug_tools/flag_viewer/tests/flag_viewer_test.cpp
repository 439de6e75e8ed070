// The progress flag viewer on the save layer over a fake flash: the lesson steps and their class,
// the medal's bits, the rows the cursor reaches, the talk flags, and a visit without a change that
// puts the block back and writes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/debug_tools/flag_viewer/flag_viewer.h"
#include "libultra/os_cont.h"
#include "testing/SaveTesting.h"

namespace {

class FlagViewer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(Save_OpenBank(3), 1); }
    static void PressA(int32_t row) {
        gFlagViewer.cursor = row;
        EXPECT_EQ(FlagViewer_HandleInput(0, A_BUTTON), 0);
    }
    Testing::SaveHarness save;
};

// Seven presses of Battle 1 fill the mask one bit at a time and set class 0; the eighth clears the
// mask, list byte 0 and the class.
TEST_F(FlagViewer, BattleOneFillsItsSevenLessonsThenClears) {
    FlagViewer_Setup();
    const uint8_t masks[7] = {1, 3, 7, 15, 31, 63, 127};
    for (int press = 0; press < 7; press++) {
        PressA(1);
        EXPECT_EQ(gFlagViewer.masks[0], masks[press]) << press;
        EXPECT_EQ(Academy_GetListByte(press), 1) << press;
        EXPECT_EQ(Academy_GetCounter(0), press == 6 ? 1 : 0) << press;
    }
    EXPECT_EQ(Academy_GetListByte(7), 0) << "Battle 2's lessons untouched";
    PressA(1);
    EXPECT_EQ(gFlagViewer.masks[0], 0);
    EXPECT_EQ(Academy_GetListByte(0), 0);
    EXPECT_EQ(Academy_GetCounter(0), 0);
    // Battle 3: four lessons, class 2 after the fourth press.
    for (int press = 0; press < 4; press++) {
        PressA(3);
    }
    EXPECT_EQ(Academy_GetListByte(15), 1);
    EXPECT_EQ(Academy_GetCounter(2), 1);
}

// Medal bit 0 needs battle class 0, test class 0 and talk counter 0 together; bits 3-7 stay as
// stored.
TEST_F(FlagViewer, TheMedalsFirstBitNeedsAllThreeCountersAndTheHighBitsStay) {
    Progress_SetLastByte(0xA8);
    FlagViewer_Setup();
    EXPECT_EQ(Progress_GetLastByte(), 0xA8);
    for (int press = 0; press < 7; press++) {
        PressA(1);
    }
    PressA(5);  // test classes 1, 0, 0
    EXPECT_EQ(Academy_GetCounter(3), 1);
    EXPECT_EQ(Progress_GetLastByte(), 0xA8) << "talk counter 0 still 0";
    PressA(6);  // talk flags 1, 0, 0: bit 0 of all twenty flag bytes
    EXPECT_EQ(Academy_GetCounter(6), 1);
    EXPECT_EQ(Academy_GetCounter(7), 0);
    EXPECT_EQ(Academy_GetFlagByte(19) & 7, 1);
    EXPECT_EQ(Progress_GetLastByte(), 0xA9);
    PressA(5);  // 1, 1, 0
    PressA(5);  // 1, 1, 1
    PressA(5);  // back to 0, 0, 0
    EXPECT_EQ(Academy_GetCounter(3), 0);
    EXPECT_EQ(Progress_GetLastByte(), 0xA8);
}

// The talk counters read only the first 20 (bit 0) or 11 flag bytes; the cursor stays on rows
// 0-6; row 0 switches the item flag between 0xFF and 0; row 4 does nothing.
TEST_F(FlagViewer, TalkCountersRowsAndTheItemFlag) {
    FlagViewer_Setup();
    for (int32_t i = 0; i < 11; i++) {
        FlagViewer_SetFlagBit(1, i, 1);
    }
    FlagViewer_UpdateTalkCounter(1);
    EXPECT_EQ(Academy_GetCounter(7), 1);
    FlagViewer_SetFlagBit(0, 19, 0);
    FlagViewer_UpdateTalkCounter(0);
    EXPECT_EQ(Academy_GetCounter(6), 0);

    gFlagViewer.cursor = 0;
    FlagViewer_HandleInput(U_JPAD, 0);
    EXPECT_EQ(gFlagViewer.cursor, 0);
    for (int i = 0; i < 10; i++) {
        FlagViewer_HandleInput(D_JPAD, 0);
    }
    EXPECT_EQ(gFlagViewer.cursor, 6);
    PressA(4);
    EXPECT_FALSE(gFlagViewer.edited);
    PressA(0);
    EXPECT_EQ(Progress_GetFlags(), 0xFF);
    PressA(0);
    EXPECT_EQ(Progress_GetFlags(), 0);
    EXPECT_EQ(FlagViewer_HandleInput(0, B_BUTTON), 1);
}

// Opened and left without a change: the talk flags were shown cleared, but the block goes back byte
// for byte and the flash is not written. After a change the block is sealed and bank 3 written.
TEST_F(FlagViewer, OpeningAndLeavingChangesNothingButAnEditIsWritten) {
    for (int32_t i = 0; i < 20; i++) {
        Academy_SetFlagByte(i, 0x07);
    }
    Save_UpdateBlockChecksum(19, 0);
    Save_WriteBank(3);
    const std::vector<uint8_t> flash = save.flash.image;
    const int writes = save.flash.file_writes;
    const uint8_t* block = Save_GetBlockAddress(0, 19, 0);
    const std::vector<uint8_t> before(block, block + Save_GetBlockSize(19));

    FlagViewer_Setup();
    EXPECT_EQ(Academy_GetFlagByte(3) & 7, 0) << "shown cleared";
    EXPECT_EQ(FlagViewer_HandleInput(D_JPAD, B_BUTTON), 1);
    FlagViewer_Finish();
    EXPECT_EQ(std::vector<uint8_t>(block, block + Save_GetBlockSize(19)), before);
    EXPECT_EQ(save.flash.file_writes, writes);
    EXPECT_EQ(save.flash.image, flash);

    FlagViewer_Setup();
    PressA(0);
    FlagViewer_Finish();
    EXPECT_GT(save.flash.file_writes, writes);
    EXPECT_TRUE(save.flash.ElementValid(19, 0, 0, 0));
    EXPECT_EQ(save.flash.Element(19, 0, 0, 0)[kSaveProgressFlags], 0xFF);
    EXPECT_EQ(save.flash.Element(19, 0, 0, 0)[kSaveAcademyFlags + 3] & 7, 0) << "the talk flags now cleared";
}

}  // namespace
