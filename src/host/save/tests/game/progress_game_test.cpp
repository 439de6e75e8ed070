// The progress page's edits as the game reads them: completed rounds written through
// FlashSaveImage count as complete and recorded when the game opens the settings bank.
#include <gtest/gtest.h>

#include "data/save.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "host/save/FlashSaveImage.h"
#include "testing/SaveTesting.h"

namespace {

using namespace brevast_save;

TEST(ProgressOnTheGame, CompletedRoundsAreCompleteAndRecorded) {
    FlashSaveImage image;
    ASSERT_TRUE(image.Load("/nonexistent-folder-of-norvane/norvane.flash"));
    SaveProgress p = image.Progress();
    CompletedProgressRound(p.round1);
    CompletedProgressRound(p.round2);
    image.SetProgress(p);

    link_install(&game_link);
    Testing::SaveHarness save;
    save.flash.image = image.image;
    Heap_PushRegion(HeapTag("PROG"));
    ASSERT_EQ(Save_OpenBank(3), 1);
    EXPECT_EQ(Settings_IsRoundComplete(0), 1);
    EXPECT_EQ(Settings_IsRoundComplete(1), 1);
    EXPECT_TRUE(Settings_HasPlayerRecord(0));
    EXPECT_TRUE(Settings_HasPlayerRecord(1));
    EXPECT_EQ(Settings_GetRecordedRounds(), 2);
    Heap_PopRegion(HeapTag("PROG"));
}

}  // namespace
