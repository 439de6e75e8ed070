// The cartridge clock editor on the booted kernel over the cartridge fakes, at 60 and 50 Hz: the
// editable days from the save's offset, the buttons (a refused set leaves the shown clock and plays
// effect 5), the fields' edges and their sounds, and the running clock's tick and roll-over.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fragments/lab_clock_editor/clock_editor.h"
#include "kernel/input.h"
#include "kernel/sched.h"
#include "kernel/video.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

class ClockEditor : public Testing::ScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        TheFakes().cart = {};
    }
    void TearDown() override {
        Video_SetFrameRateForTests(60);
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    // A second-generation card in port 0 whose raw clock and save offset are given.
    static void SecondGeneration(std::array<int32_t, 4> raw, std::array<int32_t, 4> offset) {
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.clock_fails[0] = false;
        std::copy(raw.begin(), raw.end(), c.raw_clock[0]);
        std::copy(offset.begin(), offset.end(), c.clock_offset[0]);
    }
    // Runs one step with the buttons newly pressed on controllers 1 and 2.
    static bool Press(uint16_t one, uint16_t two = 0) {
        Testing::PadRecord(0).pressed = one;
        Testing::PadRecord(0).held = one;
        Testing::PadRecord(1).pressed = two;
        return ClockEdit_Step();
    }
    static std::vector<SoundEvent> Sounds(size_t mark) { return Testing::SoundsSince(mark); }
    static size_t Mark() { return Testing::RecordMark(); }
    SynthCart::Cart cart;
};

INSTANTIATE_TEST_SUITE_P(Rates, ClockEditor, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_P(ClockEditor, TheEditableDaysRunFromTheOffsetModulo256) {
    struct Case {
        int32_t rawDay, offsetDay;
        int32_t kind;
        bool fails;
        int32_t status, minDay, day, hour;
    };
    const Case cases[] = {
        {10, 3, 5, false, 0, 3, 13, 5},
        {0, 300, 6, false, 0, 300 % 256, 300, 5},
        {0, 0, 2, false, 1, 0, 1, 1},   // first generation: no clock, the default day 1, 01:00:00
        {10, 3, 5, true, 2, 0, 1, 1},   // a clock that cannot be read
        {10, 3, 0, false, 2, 0, 1, 1},  // no cartridge
    };
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        for (const Case& c : cases) {
            TheFakes().cart = {};
            SecondGeneration({c.rawDay, 5, 0, 0}, {c.offsetDay, 0, 0, 0});
            TheFakes().cart.kind[0] = c.kind;
            TheFakes().cart.clock_fails[0] = c.fails;
            ClockEdit_Setup();
            const ClockEditState* s = gClockEditState;
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->status, c.status) << c.offsetDay << " " << c.kind;
            EXPECT_EQ(s->minDay, c.minDay) << c.offsetDay;
            EXPECT_EQ(s->maxDay, c.minDay + 511) << c.offsetDay;
            EXPECT_EQ(s->day, c.day) << c.offsetDay;
            EXPECT_EQ(s->hour, c.hour) << c.offsetDay;
            EXPECT_EQ(s->editDay, s->day);
            EXPECT_TRUE(TheFakes().cart.in_use[0]);
        }
    }));
}

TEST_P(ClockEditor, ButtonsFieldsAndWhatReachesTheCartridge) {
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        SecondGeneration({10, 5, 0, 0}, {3, 0, 0, 0});
        ClockEdit_Setup();
        ClockEditState* s = gClockEditState;
        ASSERT_NE(s, nullptr);
        Input_SetRepeatSource(0);
        // Left at a field's bottom and right at its top play nothing; moving between fields always does.
        s->editDay = s->minDay;
        size_t mark = Mark();
        Press(kLeft);
        EXPECT_EQ(s->editDay, s->minDay);
        EXPECT_TRUE(Sounds(mark).empty());
        Press(kRight);
        EXPECT_EQ(s->editDay, s->minDay + 1);
        Press(kDown);
        EXPECT_EQ(s->selectedField, 1);
        s->editHour = 23;
        mark = Mark();
        Press(kRight);
        EXPECT_EQ(s->editHour, 23);
        Press(kUp);
        Press(kUp);
        EXPECT_EQ(s->selectedField, 3);
        EXPECT_EQ(Sounds(mark), (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor}));
        // START on controller 1 moves only the edited day; nothing is written until A.
        const size_t writes = Testing::Recorded("GbCart_Set").size();
        Press(kStart);
        EXPECT_EQ(s->editDay, s->maxDay);
        EXPECT_EQ(Testing::Recorded("GbCart_Set").size(), writes);
        // A: written; the shown clock follows.
        s->editHour = 7;
        mark = Mark();
        Press(kA);
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventConfirm});
        EXPECT_EQ(s->day, s->maxDay);
        EXPECT_EQ(s->hour, 7);
        // A refused set: effect 5, the shown clock stays.
        TheFakes().Script("GbCart_SetGameClock", {1});
        s->editHour = 9;
        mark = Mark();
        Press(kA);
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventRefused});
        EXPECT_EQ(s->hour, 7);
        // START on controller 2: the cartridge's last moment.
        Press(0, kStart);
        EXPECT_EQ(s->editHour, 23);
        EXPECT_EQ(s->second, 59);
        const auto sets = Testing::Recorded("GbCart_SetRawClock");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0], "GbCart_SetRawClock 0 511 23 59 59");
        // B leaves.
        mark = Mark();
        EXPECT_TRUE(Press(kB));
        EXPECT_EQ(Sounds(mark), std::vector<SoundEvent>{kSoundEventBack});
    }));
}

TEST_P(ClockEditor, WithoutAClockTheScreensOwnClockMovesAndTheCartridgeIsNotCalled) {
    ASSERT_TRUE(RunOnGame([&] {
        TheFakes().cart.kind[0] = 1;
        ClockEdit_Setup();
        ClockEditState* s = gClockEditState;
        ASSERT_NE(s, nullptr);
        s->editHour = 4;
        Press(kA);
        Press(0, kStart);
        EXPECT_EQ(s->hour, 23);
        EXPECT_TRUE(Testing::Recorded("GbCart_Set").empty());
    }));
}

TEST_P(ClockEditor, TheClockTicksASecondAFrameAndRollsOverAfterTheLastDay) {
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        SecondGeneration({0, 0, 0, 0}, {0, 0, 0, 0});
        ClockEdit_Setup();
        ClockEditState* s = gClockEditState;
        ASSERT_NE(s, nullptr);
        // Five seconds of retraces gathered in one slow frame: one second per drawn frame.
        s->day = s->maxDay;
        s->hour = 23;
        s->minute = 59;
        s->second = 57;
        s->tickAccumulator = 0;
        s->retraceStamp = uint32_t(Sched_GetState()->retraces) - uint32_t(5 * rate);
        const size_t mark = Mark();
        ClockEdit_Tick(1);
        EXPECT_EQ(s->second, 58);
        ClockEdit_Tick(1);
        EXPECT_EQ(s->second, 59);
        ClockEdit_Tick(1);
        EXPECT_EQ(s->second, 0);
        EXPECT_EQ(s->hour, 0);
        EXPECT_EQ(s->day, 0);  // past the last day: day 0
        EXPECT_EQ(Sounds(mark),
                  (std::vector<SoundEvent>{kSoundEventClockTick, kSoundEventClockTick, kSoundEventClockTick}));
        // Outside the running loop the tick is silent.
        const size_t quiet = Mark();
        ClockEdit_Tick(0);
        EXPECT_EQ(s->second, 1);
        EXPECT_TRUE(Sounds(quiet).empty());
    }));
}

}  // namespace
