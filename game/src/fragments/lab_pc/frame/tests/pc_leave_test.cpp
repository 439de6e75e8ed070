// The arrangement screens' leave dialogs on the lab harness: the plain question, the three-choice
// question's leave and stay, and the saving choice's write with a failed attempt, the cartridge put
// back, and B giving up after a failure; the saving choice over the working model of a fake card
// and the game's banks, the cartridge written before the banks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

int g_continued;
void Continue() {
    g_continued++;
}

class PcLeaveTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        g_continued = 0;
        Pc_ResetCommit();
        gLabNotice.mode = 255;
        for (uint8_t& d : gPcLeaveSaveDisabled) {
            d = 0;
        }
    }
    void TearDown() override {
        Pc_ResetCommit();
        gPcLeaveDialog = nullptr;
        Video_SetFrameRateForTests(60);
        PcTesting::DialogTest::TearDown();
    }
    // Frames until the dialog's widget is open.
    void UntilOpen() {
        ASSERT_NE(gPcLeaveDialog, nullptr);
        for (int i = 0; i < 60 && gLabPanels[gPcLeaveDialog->panel].state != kLabPanelOpen; i++) {
            Frames(1);
        }
        ASSERT_EQ(gLabPanels[gPcLeaveDialog->panel].state, uint32_t(kLabPanelOpen));
    }
    void UntilClosed() {
        for (int i = 0; i < 60 && gPcLeaveDialog != nullptr; i++) {
            Frames(1);
        }
        ASSERT_EQ(gPcLeaveDialog, nullptr);
    }
    int Count(const std::string& prefix) { return int(Testing::Recorded(prefix).size()); }
};

// The plain question leaves on its first choice and stays on its second or on B; the three-choice
// question leaves on its first two and stays on its third or on B, the focus coming back.
TEST_F(PcLeaveTest, ChoicesLeaveOrStay) {
    const struct {
        int kind;
        std::vector<uint16_t> keys;
        int continued;
    } cases[] = {
        {0, {kA}, 1},
        {0, {kDown, kA}, 0},
        {0, {kB}, 0},
        {1, {kA}, 1},  // the second choice, where the cursor starts
        {1, {kDown, kA}, 0},
        {1, {kDown, kDown, kA}, 1},
        {1, {kB}, 0},
        {2, {kDown, kA}, 1},  // leave without saving: nothing written
        {2, {kDown, kDown, kA}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.keys.size() << " keys");
        g_continued = 0;
        gPcChangeBits = kPcChangeCartCreatures;
        KernelTesting::Recorder::Get().Clear();
        uint32_t* idle = c.kind == 0   ? Pc_OpenLeaveDialog(320, 240, Continue)
                         : c.kind == 1 ? Pc_OpenLeaveSaveDialog(320, 240, Continue)
                                       : Pc_OpenCartridgeWriteDialog(320, 240, Continue);
        ASSERT_EQ(idle, &gLabShared.screenHasFocus);
        EXPECT_EQ(*idle, 0u);
        UntilOpen();
        for (uint16_t key : c.keys) {
            Press(key);
        }
        UntilClosed();
        EXPECT_EQ(g_continued, c.continued);
        EXPECT_EQ(gLabShared.screenHasFocus, c.continued == 0 ? 1u : 0u);
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 0);
        EXPECT_EQ(gPcChangeBits, kPcChangeCartCreatures);  // kept in the working model
        gLabShared.screenHasFocus = 1;
    }
}

// A failed write shows the status box with the slot; once the cartridge is back the write comes
// again three frames later with sound 300 and leaves.
TEST_F(PcLeaveTest, AFailedWriteRetriesThreeFramesAfterTheCartridgeIsBack) {
    for (int32_t rate : {60, 50}) {
        SCOPED_TRACE(rate);
        Video_SetFrameRateForTests(rate);
        g_continued = 0;
        Pc_ResetCommit();
        gPcChangeBits = kPcChangeCartCreatures;
        KernelTesting::Recorder::Get().Clear();
        TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
        TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                                  kGbCartReinsertBack});
        ASSERT_NE(Pc_OpenCartridgeWriteDialog(320, 240, Continue), nullptr);
        UntilOpen();
        Press(kA);
        EXPECT_EQ(gPcLeaveDialog->hideChoices, 1);
        const int delay = gPcLeaveDialog->delay;
        EXPECT_LT(delay, rate / 2);
        Frames(delay + 1);
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 0);
        Frames(1);  // the first attempt fails
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 1);
        EXPECT_EQ(gLabNotice.mode, 1);  // the cartridge is out
        EXPECT_EQ(gLabNotice.number, 0);
        Frames(2);
        EXPECT_EQ(gLabNotice.mode, 1);
        KernelTesting::Recorder::Get().Clear();
        Frames(1);  // the same cartridge is back
        EXPECT_EQ(gLabNotice.mode, 0);
        Frames(2);
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 0);
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventPcWrite)), 1u);
        Frames(1);  // the countdown's third frame
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 0);
        Frames(1);
        EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 1);
        UntilClosed();
        EXPECT_EQ(g_continued, 1);
        EXPECT_EQ(gPcChangeBits, 0);
        EXPECT_EQ(gLabNotice.mode, 255);
    }
}

// B while waiting for the cartridge gives up: the slot is read again from its file, the question
// comes back with the changes kept, and leaving without saving then writes nothing.
TEST_F(PcLeaveTest, BAfterAFailedWriteGivesUpAndAsksAgain) {
    gPcChangeBits = kPcChangeCartCreatures;
    TheFakes().Script("GbCart_WriteAllBlocks", {0});
    TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                              kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut});
    ASSERT_NE(Pc_OpenCartridgeWriteDialog(320, 240, Continue), nullptr);
    UntilOpen();
    Press(kA);
    for (int i = 0; i < 40 && Count("GbCart_WriteAllBlocks") == 0; i++) {
        Frames(1);
    }
    ASSERT_EQ(Count("GbCart_WriteAllBlocks"), 1);
    EXPECT_EQ(gPcRetry, 1u);
    testing::internal::CaptureStderr();
    Press(kB);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[lab]"), std::string::npos);
    EXPECT_EQ(Count("GbCart_ReloadSlot 0"), 1);
    EXPECT_EQ(gPcRetry, 0u);
    EXPECT_EQ(gPcLeaveDialog->stage, 0);
    EXPECT_EQ(gPcLeaveDialog->hideChoices, 0);
    EXPECT_EQ(gLabNotice.mode, 255);
    EXPECT_EQ(gPcChangeBits, kPcChangeCartCreatures);
    Frames(3);
    EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 1);
    Press(kDown);
    Press(kA);
    UntilClosed();
    EXPECT_EQ(g_continued, 1);
    EXPECT_EQ(Count("GbCart_WriteAllBlocks"), 1);
}

}  // namespace

namespace {

// With every panel in use no dialog opens: nothing kept, one "[lab] no free panel" line, and the
// screen keeps its focus instead of waiting for a dialog that is not there.
TEST_F(PcLeaveTest, AFullPanelPoolOpensNoDialog) {
    for (int i = 0; i < kLabPanelCount; i++) {
        ASSERT_LT(LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0),
                  kLabPanelCount);
    }
    gLabShared.screenHasFocus = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pc_OpenCartridgeWriteDialog(320, 240, Continue), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gPcLeaveDialog, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_NE(log.find("[lab] no free panel"), std::string::npos);
}

}  // namespace

namespace {

// The working model over the cartridge fakes' second-generation card in port 0 and the game's banks
// on the harness's fake flash: a console creature put into cartridge box 1, then the saving choice.
class PcLeaveSaveTest : public PcLeaveTest {
protected:
    void SetUp() override {
        PcLeaveTest::SetUp();
        save_reset_for_tests();
        for (uint32_t& size : gSaveBankSizes) {
            size = kSaveBankSize;
        }
        TheFakes().cart.kind[0] = 5;
        TheFakes().cart.load_error[0] = 0;
        TheFakes().cart.boxes[0] = 14;
        for (int bank = 1; bank <= 3; bank++) {
            ASSERT_EQ(Save_OpenBank(bank), 1);
        }
        CreatureList* list = CreatureList_Open(17, 0, 0, kCreatureListWrite);
        const CreatureRecord moved = PcTesting::Creature(3, 10);
        CreatureList_Write(&moved, 1, list);
        CreatureList_Close(list);
        Save_SealAllBanks();
        pool = Heap_CreatePool(0x40000, 0);
        ASSERT_NE(pool, nullptr);
        Pc_LoadCreatureLists(pool);
        Pc_LoadMailLists(pool);
        Pc_LoadBoxNames(pool);
        Pc_InsertCreature(Pc_GetList(kPcGroupStoredBoxes, 0)->entries[0], Pc_GetList(kPcGroupCartBoxes, 0), 0);
        ASSERT_EQ(Pc_DetectChanges(7), 1);
        writes = flash->file_writes;
        KernelTesting::Recorder::Get().Clear();
    }
    void TearDown() override {
        save_reset_for_tests();
        PcLeaveTest::TearDown();
    }
    // The recorded calls of the cartridge's write and the flash's writes, in order.
    void Save() {
        ASSERT_NE(Pc_OpenCartridgeWriteDialog(320, 240, Continue), nullptr);
        UntilOpen();
        Press(kA);
    }
    HeapPool* pool = nullptr;
    int writes = 0;
};

// Saved: the cartridge is written first (its box 1 holds the creature), then the game's banks (box
// 1 of the console empty), and the dialog leaves.
TEST_F(PcLeaveSaveTest, TheCartridgeIsWrittenBeforeTheBanks) {
    int cartWritesWhenBanksWritten = -1;
    Save();
    for (int i = 0; i < 60 && gPcLeaveDialog != nullptr; i++) {
        Frames(1);
        if (flash->file_writes != writes && cartWritesWhenBanksWritten < 0) {
            cartWritesWhenBanksWritten = Count("GbCart_WriteAllBlocks");
        }
    }
    ASSERT_EQ(gPcLeaveDialog, nullptr);
    EXPECT_EQ(g_continued, 1);
    EXPECT_EQ(cartWritesWhenBanksWritten, 1);
    EXPECT_EQ(TheFakes().cart.List(0x21, 0, 0).size(), 1u);
    EXPECT_EQ(Save_GetBlockCount(17, 0), 0);
}

// A failed write given up leaves the banks as they were (nothing written to the flash), the slot
// read again from its file, and the move still in the working model.
TEST_F(PcLeaveSaveTest, AFailedWriteGivenUpLeavesTheBanksAsTheyWere) {
    TheFakes().Script("GbCart_WriteAllBlocks", {0});
    TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                              kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                              kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                              kGbCartReinsertOut});
    const std::vector<uint8_t> flashBefore = flash->image;
    Save();
    for (int i = 0; i < 40 && Count("GbCart_WriteAllBlocks") == 0; i++) {
        Frames(1);
    }
    Frames(2);
    Press(kB);
    EXPECT_EQ(Count("GbCart_ReloadSlot 0"), 1);
    EXPECT_EQ(flash->file_writes, writes);
    EXPECT_EQ(flash->image, flashBefore);
    EXPECT_EQ(Save_GetBlockCount(17, 0), 1);
    EXPECT_EQ(Pc_GetList(kPcGroupCartBoxes, 0)->count, 1);
    EXPECT_EQ(gPcChangeBits, kPcChangeCartCreatures | kPcChangeConsoleBoxes);
}

}  // namespace
