// The gift room on the booted kernel over the cartridge fakes, with the visit lists in the game
// save, at 60 and 50 Hz: the greeting by the hour and the visit, the dialogue graph,
// the typing, the exchange with its retries and giving up, and the declined visit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/lab_gift/gift_records.h"
#include "fragments/lab_gift/gift_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "gift_visits.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "lab_fakes.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;
using namespace GiftTesting;

// A answers an entry, and held down it speeds the typing; B declines or gives up.
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint32_t kFlag8 = 1u << 8, kFlag13 = 1u << 13;

// Copied field by field into the fake cartridge's clock, so day 30 here is the day the room
// compares with the stored visits.
struct Clock {
    int32_t day, hour, minute, second;
};

// The parameter is the frame rate. Each test hands it to Video_SetFrameRateForTests itself, and
// the expected step counts are the same at both rates.
class GiftRoom : public Testing::LabTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        KernelTesting::ResetLabFakes();
    }
    // The image's dialogue table: the message numbers in order, every row of kind 2 (kind 2 of
    // typing for 7), then the end.
    static void Table() {
        // 35 messages fill rows 0 to 34, so the end mark lands in row 35 and the table needs room
        // for 36 rows.
        const uint16_t messages[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                     30, 32, 33, 42, 46, 47, 48, 50, 51, 52, 55, 56, 57, 58};
        // The table is a global that outlives a test, so it is cleared before the rows are
        // written.
        std::fill(std::begin(gGiftDialogueTable), std::end(gGiftDialogueTable), uint8_t(0));
        int row = 0;
        for (uint16_t m : messages) {
            uint8_t* p = gGiftDialogueTable + row * kGiftDialogueRowSize;
            // The message number is stored high byte first, so 58 becomes the bytes 0 and 58.
            p[0] = uint8_t(m >> 8);
            p[1] = uint8_t(m);
            p[7] = 2;
            p[11] = m == 7 ? 2 : 0;
            p[12] = m == 58 ? 3 : 0;
            row++;
        }
        // A message number of 0xFFFF ends the table, in the same two bytes that hold the number in
        // the other rows.
        gGiftDialogueTable[row * kGiftDialogueRowSize] = 0xFF;
        gGiftDialogueTable[row * kGiftDialogueRowSize + 1] = 0xFF;
    }
    // A second-generation card in port 0 with its clock at the time given (none: no clock), the
    // gift room set up and its windows opened.
    // The day record says the counter was last reset on lastDay (-1: today).
    static GiftScreen* Enter(const Clock* clock, int counter = 0, int lastDay = -1) {
        // The visitor is trainer 4321, MIRA, the defaults of Visit and Logged. The stored lists
        // therefore match this visitor by both id and name.
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.flags[0] = kFlag8 | kFlag13;
        c.trainer_id[0] = 4321;
        std::snprintf(c.trainer_name[0], sizeof c.trainer_name[0], "MIRA");
        c.clock_fails[0] = clock == nullptr;
        if (clock != nullptr) {
            c.clock_offset[0][0] = clock->day;
            c.clock_offset[0][1] = clock->hour;
            c.clock_offset[0][2] = clock->minute;
            c.clock_offset[0][3] = clock->second;
        }
        // Byte 1509 counts the day's gifts. Bytes 1530 and 1531 hold the days between resets and
        // the day of the last reset, so with an interval of 1 and the last reset today the counter
        // given here survives the setup.
        c.extra_block[0][1509] = uint8_t(counter);
        // The day record: one day between resets, last reset today.
        c.extra_block[0][1530] = 1;
        // Without a clock the room takes day 1, so the record must say day 1 too to count as reset
        // today.
        c.extra_block[0][1531] = uint8_t(lastDay >= 0 ? lastDay : clock != nullptr ? clock->day : 1);
        Table();
        GiftScreen_Setup(0);
        // Three frames without input open the windows at either rate; the greeting test then finds
        // the dialogue window at its 345 width.
        for (int i = 0; i < 3; i++) {
            Step(0);
        }
        // The pointer is the room's global object. It is good only until Leave frees it, so each
        // case has to fetch a new one.
        return gGiftScreen;
    }
    // One frame of the room with the given buttons both pressed and held. The next Step(0)
    // releases them, so a press lasts exactly one frame.
    static void Step(uint16_t pressed) {
        Testing::PadRecord(0).pressed = pressed;
        Testing::PadRecord(0).held = pressed;
        GiftScreen_Step();
    }
    // Types the current text to its end (one more frame: the input is taken after).
    static void TypeAll() {
        // The limit of 400 frames makes a text that never ends show up as a failed expectation,
        // not as a hanging test.
        for (int i = 0; i < 400 && gGiftScreen->text.done == 0; i++) {
            Step(0);
        }
    }
    static uint16_t Shown() { return GiftScreen_GetEntry(gGiftScreen->entry).message; }
    // The text is typed out first so that the button answers the entry instead of falling into the
    // typing.
    static void Press(uint16_t button) {
        TypeAll();
        Step(button);
    }
    // Frees the room directly, whatever entry it stands on, and clears the pointer, so a second
    // call does nothing. Looping tests call it before the next Enter builds another room.
    static void Leave() {
        if (gGiftScreen != nullptr) {
            Heap_FreeScratch(gGiftScreen);
            gGiftScreen = nullptr;
        }
    }
    // Only differences of this sum mean something: a test takes it before an action and compares
    // afterwards to see whether the game save was touched.
    int BankWrites() const { return flash->file_writes + flash->erases; }
    SynthCart::Cart cart;
};

INSTANTIATE_TEST_SUITE_P(Rates, GiftRoom, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_P(GiftRoom, TheGreetingByTheHourAndTheVisit) {
    struct Case {
        bool clock;
        int32_t hour;
        bool known, recorded;
        uint16_t first;
    };
    // The hours sit on the edges of the three greetings: 4 to 9 gives 18, 10 to 17 gives 19, and
    // 18 to 3 gives 20. The case recorded today has no history entry and still gets 28, so the log
    // is asked before the history.
    const Case cases[] = {
        {true, 4, true, false, 18},  {true, 9, true, false, 18},   {true, 10, true, false, 19},
        {true, 17, true, false, 19}, {true, 18, true, false, 20},  {true, 3, true, false, 20},
        {true, 12, false, false, 23},  // a stranger
        {true, 12, false, true, 28},   // recorded today
        {false, 0, true, false, 20},   // no clock: 01:00
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (const Case& c : cases) {
            KernelTesting::ResetLabFakes();
            // The history entry is from day 20 and the clock says 30, so the trainer is known
            // without having come today. The log entry for day 30 is what makes the visit
            // recorded.
            StoreHistory(c.known ? std::vector<GiftHistoryEntry>{Visit(20, 1)} : std::vector<GiftHistoryEntry>{});
            StoreLog(c.recorded ? std::vector<GiftLogEntry>{Logged(30)} : std::vector<GiftLogEntry>{});
            const Clock clock{30, c.hour, 15, 0};
            GiftScreen* s = Enter(c.clock ? &clock : nullptr);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(Shown(), c.first) << c.hour << " " << c.known << " " << c.recorded;
            EXPECT_EQ(s->dialogueRect.w, 345);
            if (!c.clock) {
                EXPECT_EQ(s->day, 1);
                EXPECT_EQ(s->hour, 1);
                EXPECT_EQ(s->weekday, 1);
            } else {
                // The weekday is the day number modulo 7, so day 30 gives 2.
                EXPECT_EQ(s->weekday, 30 % 7);
            }
            Leave();
        }
    }));
}

TEST_P(GiftRoom, TheDialogueGraph) {
    // Each case jumps to one entry, presses A once and checks the entry that follows; columns that
    // don't matter to the entry stay 0 or false.
    struct Case {
        uint16_t from;
        int counter;       // the cartridge's gifts today
        bool recorded;     // the visitor got a gift today (the visit history)
        int history;       // the visit pattern of the log: 0, 3 or 6
        bool flag712;
        int decorations;   // the cartridge's decoration flags
        int collection;
        uint16_t to;       // 0xFFFF: the room is left
    };
    // Paired cases pin the limits: four gifts today still lead to 6 where five lead to 4, and nine
    // decoration flags on the cartridge lead from 23 to 2 where ten lead to 24.
    const Case cases[] = {
        {2, 0, false, 0, false, 0, 0, 6},   {3, 4, false, 0, false, 0, 0, 6},
        {2, 5, false, 0, false, 0, 0, 4},   // a sixth gift today is refused
        {3, 0, true, 0, false, 0, 0, 5},    {5, 0, false, 0, false, 0, 0, 29},
        {6, 0, false, 0, false, 0, 0, 58},  {4, 0, false, 0, false, 0, 0, 10},
        {7, 0, false, 0, false, 0, 0, 0xFFFF}, {10, 0, false, 0, false, 0, 0, 0xFFFF},
        {18, 0, false, 0, false, 0, 0, 55}, {19, 0, false, 3, false, 0, 0, 26},
        {20, 0, false, 6, false, 0, 0, 27}, {23, 0, false, 0, true, 0, 0, 46},
        {23, 0, false, 0, false, 10, 0, 24}, {23, 0, false, 0, false, 9, 0, 2},
        {24, 0, false, 0, false, 0, 11, 2}, {46, 0, false, 0, false, 0, 10, 25},
        {28, 0, false, 0, false, 0, 0, 3},  {21, 0, false, 0, false, 0, 0, 2},
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (const Case& c : cases) {
            KernelTesting::ResetLabFakes();
            Tables();
            StoreHistory(c.recorded ? std::vector<GiftHistoryEntry>{Visit(30, 1)} : std::vector<GiftHistoryEntry>{});
            // Indexed by the wanted pattern for a visit on day 30. Days 16 and 23 lie 14 and 7
            // days back and give pattern 0, day 27 alone gives 3, and an empty log gives 6.
            const std::vector<GiftLogEntry> byPattern[7] = {{Logged(16), Logged(23)}, {}, {}, {Logged(27)}, {}, {}, {}};
            StoreLog(byPattern[c.history]);
            for (int k = 0; k < kGiftDecorationCount; k++) {
                // The save is kept from case to case, so the flags beyond the wanted number are
                // written as 0 rather than left alone.
                Gift_SetExtraFlag(k, k < c.collection ? 1 : 0);
            }
            const Clock clock{30, 12, 0, 0};
            GiftScreen* s = Enter(&clock, c.counter);
            ASSERT_NE(s, nullptr);
            auto& flags = TheFakes().cart.event_flags[0];
            // The flags are filled in after Enter, so the expected entries hold only if the room
            // reads them when A is pressed and not during the setup.
            std::fill(std::begin(flags), std::end(flags), uint8_t(0));
            flags[712 / 8] = c.flag712 ? uint8_t(1u << (712 % 8)) : 0;
            for (int k = 0; k < c.decorations; k++) {
                // Flag 800 + k matches the decoration flags of Tables(). Flag 809, for example, is
                // bit 1 of byte 101; the bits are or-ed in because eight flags share a byte.
                flags[(800 + k) / 8] |= uint8_t(1u << ((800 + k) % 8));
            }
            GiftScreen_ShowEntry(c.from);
            ASSERT_EQ(Shown(), c.from);
            Press(kA);
            if (c.to == 0xFFFF) {
                EXPECT_EQ(s->leave, 1u) << c.from;
            } else {
                EXPECT_EQ(s->leave, 0u) << c.from;
                EXPECT_EQ(Shown(), c.to) << c.from << " counter " << c.counter;
            }
            Leave();
        }
    }));
}

TEST_P(GiftRoom, TypingTakesATagWholeAndNeverRunsPastTheEnd) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        GiftText text{};
        GiftScreen_SetText(&text, "ab<c1>defg<xy", false);
        EXPECT_FALSE(GiftScreen_TypeText(&text));
        EXPECT_STREQ(text.display, "ab<c1>");  // three characters, the tag one of them
        EXPECT_FALSE(GiftScreen_TypeText(&text));
        EXPECT_STREQ(text.display, "ab<c1>def");
        EXPECT_TRUE(GiftScreen_TypeText(&text));  // the open tag ends with the text
        EXPECT_STREQ(text.display, "ab<c1>defg<xy");
        EXPECT_EQ(text.done, 1u);
        // True is returned only by the call that finishes the text; on a finished text the answer
        // is false again.
        EXPECT_FALSE(GiftScreen_TypeText(&text));
        // A held doubles the speed.
        GiftScreen_SetText(&text, "abcdefgh", true);
        Testing::PadRecord(0).held = kA;
        GiftScreen_TypeText(&text);
        EXPECT_STREQ(text.display, "abcdef");
        // The pad record is shared, so the button is released again.
        Testing::PadRecord(0).held = 0;
    }));
}

TEST_P(GiftRoom, TheExchangeGivesBothPresentsOnceTheCartridgeIsWritten) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        KernelTesting::Recorder::Get().Clear();
        // The answers are used up in order: the first write fails and the second succeeds, while
        // the cartridge is seen in place, then out, then back.
        TheFakes().answers["GbCart_WriteAllBlocks"] = {0, 1};
        TheFakes().answers["GbCart_PollReinsert"] = {kGbCartReinsertIdle, kGbCartReinsertOut, kGbCartReinsertBack};
        const Clock clock{30, 12, 0, 0};
        GiftScreen* s = Enter(&clock);
        ASSERT_NE(s, nullptr);
        GiftScreen_ShowEntry(6);
        Press(kA);
        ASSERT_EQ(Shown(), 58);
        TypeAll();
        Step(0);  // entry 58 done: the exchange starts
        EXPECT_EQ(s->giftPhase, 1);
        EXPECT_EQ(s->icon, 3);
        const int banks = BankWrites();
        Step(0);
        EXPECT_EQ(s->giftPhase, 2);
        Step(0);  // the first try fails
        EXPECT_EQ(gLabNotice.mode, 2);
        // The presents are already chosen when the write fails, so the retry must not choose
        // again; the counter staying at 1 after the retry shows the same.
        EXPECT_EQ(s->giftToMake, 0u);
        EXPECT_EQ(TheFakes().cart.extra_block[0][1509], 1);  // the day's counter, once
        EXPECT_EQ(gGiftRecords.historyCount, 0);
        EXPECT_EQ(gGiftRecords.logCount, 0);
        EXPECT_EQ(BankWrites(), banks);
        Step(0);
        EXPECT_EQ(gLabNotice.mode, 1);  // out
        Step(0);
        EXPECT_EQ(gLabNotice.mode, 0);  // back
        // A cartridge that is back gets three more frames in phase 2, and the write is tried again
        // on the fourth.
        for (int i = 0; i < 3; i++) {
            Step(0);
            EXPECT_EQ(s->giftPhase, 2);
        }
        Step(0);  // the retry
        EXPECT_EQ(s->giftPhase, 0);
        EXPECT_EQ(gLabNotice.mode, 255);
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("GbCart_WriteAllBlocks 0"), 2);
        EXPECT_EQ(TheFakes().cart.extra_block[0][1509], 1);
        EXPECT_EQ(gGiftRecords.historyCount, 1);
        EXPECT_EQ(gGiftRecords.history[0].visits, 1);
        EXPECT_EQ(gGiftRecords.logCount, 1);
        EXPECT_EQ(gGiftRecords.log[0].day, 30);
        EXPECT_GT(BankWrites(), banks);
        EXPECT_EQ(s->cartWritten, 1u);
        EXPECT_EQ(s->musicTrack, 50);
        // The presents are drawn at random, so the expected message is derived from the one drawn:
        // below 256 gives 9, otherwise 8.
        EXPECT_EQ(Shown(), s->cartPresent < 256 ? 9 : 8);
        Leave();
    }));
}

TEST_P(GiftRoom, BAfterAFailedWriteLeavesWithNothingStored) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        KernelTesting::Recorder::Get().Clear();
        TheFakes().answers["GbCart_WriteAllBlocks"] = {0};
        TheFakes().answers["GbCart_PollReinsert"] = {kGbCartReinsertOut};
        const Clock clock{30, 12, 0, 0};
        GiftScreen* s = Enter(&clock);
        ASSERT_NE(s, nullptr);
        GiftScreen_ShowEntry(6);
        Press(kA);
        TypeAll();
        Step(0);
        Step(0);
        Step(0);
        // The frame of the failed write polls the slot already. With "out" as the first answer the
        // notice is at 1 after this step, where the exchange test, polling idle first, finds 2.
        ASSERT_EQ(gLabNotice.mode, 1);
        const int banks = BankWrites();
        Step(kB);
        EXPECT_EQ(s->leave, 1u);
        // The day's counter was raised in the slot's data before the write failed, so giving up
        // has to reload the slot to drop that change.
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("GbCart_ReloadSlot 0"), 1);
        EXPECT_EQ(gGiftRecords.historyCount, 0);
        EXPECT_EQ(gGiftRecords.logCount, 0);
        EXPECT_EQ(BankWrites(), banks);
        EXPECT_EQ(gLabNotice.mode, 255);
        Leave();
    }));
}

// Checks the marks the room leaves behind, not the stored lists: the visit is to be recorded, it
// is the first today, and no cartridge was written.
TEST_P(GiftRoom, DecliningOnEntry6RecordsOnlyTheVisit) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        const Clock clock{30, 12, 0, 0};
        GiftScreen* s = Enter(&clock);
        ASSERT_NE(s, nullptr);
        GiftScreen_ShowEntry(6);
        Press(kB);
        EXPECT_EQ(Shown(), 7);
        EXPECT_EQ(s->recordOnly, 1u);
        Press(kA);
        EXPECT_EQ(s->leave, 1u);
        EXPECT_EQ(s->notRecordedToday, 1u);
        EXPECT_EQ(s->cartWritten, 0u);
        Leave();
    }));
}

TEST_P(GiftRoom, TheDaysCounterIsResetOnANewDayAndASixthGiftIsRefused) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        const Clock clock{31, 12, 0, 0};
        // Last reset on day 30 and now day 31: one day has passed, the interval is 1, so the
        // counter goes from 5 to 0 and the record moves on to 31.
        ASSERT_NE(Enter(&clock, 5, 30), nullptr);
        EXPECT_EQ(TheFakes().cart.extra_block[0][1509], 0);
        EXPECT_EQ(TheFakes().cart.extra_block[0][1531], 31);
        Leave();
        // With the last reset today the same counter of 5 stays, and entry 2 leads to the refusal.
        ASSERT_NE(Enter(&clock, 5), nullptr);
        EXPECT_EQ(TheFakes().cart.extra_block[0][1509], 5);
        GiftScreen_ShowEntry(2);
        Press(kA);
        EXPECT_EQ(Shown(), 4);
        Leave();
    }));
}

}  // namespace
