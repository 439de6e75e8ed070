// The gift room's records over the game save's visit lists: the visit pattern, the history and
// log when full, the announcing node and the final write, cartridge first.
#include <gtest/gtest.h>

#include "data/save_records.h"
#include "fragments/lab_gift/gift_records.h"
#include "gift_visits.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;
using namespace GiftTesting;

class GiftRecordsTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
    }
    // The visitor in port 0 and the lists as the save holds them.
    static void Visitor(int32_t day) {
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.trainer_id[0] = kTrainer;
        std::snprintf(c.trainer_name[0], sizeof c.trainer_name[0], "MIRA");
        Tables();
        Save_OpenBank(3);
        Gift_SetVisitor(0, day, 0);
        Gift_LoadRecords();
    }
    int BankWrites() const { return flash->file_writes + flash->erases; }
    SynthCart::Cart cart;
};

TEST_F(GiftRecordsTest, TheVisitPatternOfTheLog) {
    struct Case {
        std::vector<GiftLogEntry> log;  // oldest first
        int32_t pattern;
    };
    const Case cases[] = {
        {{}, 6},                                                   // no log entry
        {{Logged(86), Logged(93)}, 0},                             // a week, then a week
        {{Logged(80), Logged(93)}, 1},                             // a week, not two
        {{Logged(93)}, 3},                                         // a week, nothing before
        {{Logged(90), Logged(91), Logged(92), Logged(93), Logged(94)}, 2},  // five days running
        {{Logged(91), Logged(92), Logged(93), Logged(94)}, 3},     // four: long ago
        {{Logged(98), Logged(99)}, 4},
        {{Logged(97), Logged(99)}, 5},
        {{Logged(99), Logged(100, 7, "TESTER")}, 5},               // another trainer's entries do not count
        {{Logged(99, kTrainer, "MIRAS")}, 6},                      // the same id with another name
        {{Logged(100)}, 6},
    };
    ASSERT_TRUE(RunOnGame([&] {
        for (const Case& c : cases) {
            StoreLog(c.log);
            Visitor(100);
            EXPECT_EQ(Gift_ClassifyVisits(100), c.pattern) << c.log.size();
        }
    }));
}

// The 51st trainer takes the place of the fewest visits (the first of equals) and starts at one
// visit; a known trainer's entry counts on.
TEST_F(GiftRecordsTest, AFullHistoryReplacesTheFewestVisits) {
    ASSERT_TRUE(RunOnGame([&] {
        std::vector<GiftHistoryEntry> full;
        for (int i = 0; i < kGiftHistoryCapacity; i++) {
            full.push_back(Visit(5, uint16_t(i == 7 || i == 9 ? 2 : 3 + i), uint16_t(100 + i), "TAV"));
        }
        StoreHistory(full);
        Visitor(40);
        ASSERT_EQ(gGiftRecords.historyCount, 50);
        EXPECT_EQ(Gift_IsNewTrainer(), 1);
        Gift_RecordVisit(40);
        Gift_LoadRecords();
        EXPECT_EQ(gGiftRecords.historyCount, 50);
        EXPECT_EQ(gGiftRecords.history[7].trainerId, kTrainer);
        EXPECT_EQ(gGiftRecords.history[7].visits, 1);
        EXPECT_EQ(gGiftRecords.history[9].trainerId, 109);
        EXPECT_EQ(Gift_IsNewTrainer(), 0);
        EXPECT_EQ(Gift_VisitedOnDay(40), 1);
        EXPECT_EQ(Gift_VisitedOnDay(41), 0);
        Gift_RecordVisit(41);
        EXPECT_EQ(gGiftRecords.history[7].visits, 2);
        EXPECT_EQ(gGiftRecords.history[7].day, 41);
    }));
}

TEST_F(GiftRecordsTest, TheHundredAndFirstLogEntryDropsTheOldest) {
    ASSERT_TRUE(RunOnGame([&] {
        std::vector<GiftLogEntry> full;
        for (int i = 0; i < kGiftLogCapacity; i++) {
            full.push_back(Logged(uint16_t(i + 1), 7, "TESTER"));
        }
        StoreLog(full);
        Visitor(200);
        EXPECT_EQ(Gift_NotLoggedOnDay(200), 1);
        Gift_AppendLog(200);
        Gift_LoadRecords();
        ASSERT_EQ(gGiftRecords.logCount, 100);
        EXPECT_EQ(gGiftRecords.log[0].day, 2);
        EXPECT_EQ(gGiftRecords.log[99].day, 200);
        EXPECT_EQ(gGiftRecords.log[99].trainerId, kTrainer);
        EXPECT_EQ(Gift_NotLoggedOnDay(200), 0);
    }));
}

// The node by the second gift's class, odd for an item the game had received before; the two
// decorations with messages of their own win.
TEST_F(GiftRecordsTest, TheAnnouncingNode) {
    struct Case {
        uint16_t first, second;
        bool hadBefore;
        int32_t node;
    };
    // Tables(): item n has class 1 + (n - 1) % 4, decoration 256 + k class 1 + k % 4.
    const Case cases[] = {
        {5, 1, false, 38}, {5, 1, true, 39}, {5, 2, false, 36}, {5, 2, true, 37}, {5, 3, true, 35},
        {5, 4, false, 32}, {5, 4, true, 33}, {5, 256, false, 45}, {5, 259, true, 42}, {290, 1, false, 31},
        {5, 291, false, 30},
        {5, 200, false, 10},  // in no table: the node given
    };
    ASSERT_TRUE(RunOnGame([&] {
        Visitor(1);
        for (const Case& c : cases) {
            gGiftRecords.firstGift = c.first;
            gGiftRecords.secondGift = c.second;
            gGiftRecords.newlyReceived = c.hadBefore ? 0 : 1;
            EXPECT_EQ(Gift_ChooseResultNode(10), c.node) << c.second;
        }
        Gift_SetItemFlag(0, 1);
        Gift_LoadRecords();
        gGiftRecords.newlyReceived = 0;
        Gift_MarkReceived(1);  // received before: not new
        EXPECT_EQ(gGiftRecords.newlyReceived, 0);
        Gift_MarkReceived(2);
        EXPECT_EQ(gGiftRecords.newlyReceived, 1);
        EXPECT_EQ(Gift_GetItemFlag(1), 1);
    }));
}

// A cartridge write that fails leaves bank 3 and the lists as they were; the retry writes the
// cartridge, then the log, the visit and the received gift; declining logs the visit alone.
TEST_F(GiftRecordsTest, TheCartridgeIsWrittenBeforeBankThree) {
    ASSERT_TRUE(RunOnGame([&] {
        StoreHistory({});
        StoreLog({});
        Visitor(30);
        TheFakes().answers["GbCart_WriteAllBlocks"] = {0, 1};
        const int banks = BankWrites();
        EXPECT_EQ(Gift_Finish(30, 1, 0, 1), 0);
        EXPECT_EQ(BankWrites(), banks);
        EXPECT_EQ(gGiftRecords.historyCount, 0);
        EXPECT_EQ(gGiftRecords.logCount, 0);
        const uint16_t second = gGiftRecords.secondGift;

        EXPECT_EQ(Gift_Finish(30, 0, 0, 0), 1);
        EXPECT_GT(BankWrites(), banks);
        EXPECT_EQ(gGiftRecords.secondGift, second);  // drawn once
        Gift_LoadRecords();
        EXPECT_EQ(gGiftRecords.historyCount, 1);
        EXPECT_EQ(gGiftRecords.logCount, 1);
        const int32_t i = Gift_FindItem(second);
        if (second >= kGiftFirstDecoration) {
            EXPECT_EQ(Gift_GetExtraFlag(second - kGiftFirstDecoration), 1);
        } else if (i < kGiftItemCount) {
            EXPECT_EQ(Gift_GetItemFlag(i), 1);
        }
        // A later retry stores nothing twice.
        EXPECT_EQ(Gift_Finish(30, 0, 0, 0), 1);
        Gift_LoadRecords();
        EXPECT_EQ(gGiftRecords.logCount, 1);
        EXPECT_EQ(gGiftRecords.history[0].visits, 1);

        const int before = BankWrites();
        EXPECT_EQ(Gift_Finish(31, 1, 1, 0), 1);
        EXPECT_GT(BankWrites(), before);
        Gift_LoadRecords();
        EXPECT_EQ(gGiftRecords.logCount, 2);
        EXPECT_EQ(gGiftRecords.historyCount, 1);
    }));
}

}  // namespace
