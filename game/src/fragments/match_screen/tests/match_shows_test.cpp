// The set-ups of the shows before and after the battle, run through the screen's entry in place of
// its sequences: the rows they show, the dialogue lines, the portrait sets, the win and continue
// counters; the room and final clears the after show writes; and whole shows by group, the board's
// steps in order read after every frame of the loop (MatchScreen_ShowFrame).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/match_screen/match_screen.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "match_testing.h"
#include "models/model_loader.h"
#include "models/portraits.h"

using MatchTesting::MatchTest;
using Testing::MakeMatchRecord;
using Testing::MatchRecordSpec;

namespace {

struct Result {
    uint32_t answer = 0;
    MatchRecord record{};
    int portrait_slots = 0;
    int shown_rows = 0;
    int16_t dialogue[4] = {};
    uint16_t board_flags = 0;
};

class MatchShows : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        KernelTesting::SetEnv("PORT_GLC_CONTINUES", "0");
    }
    void TearDown() override {
        unsetenv("PORT_GLC_CONTINUES");
        MatchTest::TearDown();
    }

    // Runs the screen with the argument on a record of the spec (the parties of side 1 with the
    // HP given, side 2 one member), the show's set-up in place of the sequence.
    Result Run(uint32_t argument, const MatchRecordSpec& spec, std::vector<uint16_t> side1_hp = {20, 20, 20}) {
        static Result out;
        static MatchRecordSpec s;
        static std::vector<uint16_t> hp;
        s = spec;
        hp = std::move(side1_hp);
        static uint32_t arg;
        arg = argument;
        out = Result{};
        EXPECT_TRUE(RunOnGame([] {
            static MatchRecord r;
            r = MakeMatchRecord(s);
            for (size_t i = 0; i < hp.size(); i++) {
                r.parties[0][i] = Testing::Creature(uint8_t(1 + i), 20, 0, hp[i]);
            }
            r.parties[1][0] = Testing::Creature(7, 20, 0, 0);
            KernelTesting::TheFakes().before_sequence = MatchScreen_BeforeSetup;
            KernelTesting::TheFakes().after_sequence = MatchScreen_AfterSetup;
            out.answer = MatchTesting::RunScreen(arg, &r);
            out.record = r;
            const MatchScreenContext* c = MatchScreen_Context();
            const auto* set = static_cast<const PortraitSet*>(c->portraits);
            out.portrait_slots = set != nullptr ? set->count : 0;
            out.shown_rows = c->shown_rows;
            for (int i = 0; i < 4; i++) {
                out.dialogue[i] = c->dialogue_entry[i];
            }
            out.board_flags = MatchScreen_Board()->flags;
        }));
        return out;
    }
};

TEST_F(MatchShows, BeforeTheBattleTheRowsTheDialogueAndThePortraitSets) {
    LoadCart(cart);
    MatchRecordSpec spec;
    spec.mode = 0x000;
    spec.match_index = 2;
    const Result cup = Run(1, spec);
    EXPECT_EQ(cup.shown_rows, 3);
    EXPECT_EQ(cup.record.match_count, 3);
    EXPECT_EQ(cup.dialogue[0], 39) << "rows before the match index";
    EXPECT_EQ(cup.dialogue[1], 39);
    EXPECT_GE(cup.dialogue[2], 40) << "one of the three lines of opponents still to come";
    EXPECT_LE(cup.dialogue[2], 42);
    EXPECT_EQ(cup.portrait_slots, 12);

    spec.mode = 0x400;
    spec.match_index = 2;
    const Result single = Run(1, spec);
    EXPECT_EQ(single.shown_rows, 1);
    EXPECT_EQ(single.record.match_index, 0) << "the row moved to the front, the index reset";

    spec.mode = 0x000;
    spec.match_index = 0;
    spec.pair_mode = true;
    spec.participants[2] = 1;
    EXPECT_EQ(Run(1, spec).portrait_slots, 24) << "a side with two players";
}

TEST_F(MatchShows, AfterTheBattleTheWinCountersAndTheFlawlessContinue) {
    LoadCart(cart);
    MatchRecordSpec spec;
    spec.mode = 0x000;
    spec.match_index = 0;
    spec.battle_result = 0;
    const Result won = Run(2, spec);
    EXPECT_EQ(won.record.win_counters[0], 1);
    EXPECT_EQ(won.record.win_counters[1], 0);
    EXPECT_EQ(won.record.continues, 1) << "every member standing: a flawless win";
    EXPECT_NE(won.board_flags & kBoardFlawless, 0);
    EXPECT_EQ(won.portrait_slots, 6);

    const Result fainted = Run(2, spec, {20, 0, 20});
    EXPECT_EQ(fainted.record.continues, 0);

    spec.mode = 0x300;
    spec.room = 5;
    EXPECT_EQ(Run(2, spec).record.continues, 0) << "the castle's continues off";
    KernelTesting::SetEnv("PORT_GLC_CONTINUES", "1");
    EXPECT_EQ(Run(2, spec).record.continues, 1) << "the castle's continues on";

    spec.mode = 0x000;
    spec.battle_result = 2;
    const Result draw = Run(2, spec);
    EXPECT_EQ(draw.record.win_counters[0], 0);
    EXPECT_EQ(draw.record.win_counters[1], 0);
    EXPECT_EQ(draw.record.continues, 0);
}

}  // namespace

// The whole shows, their pads from a pad script (A every 8 frames), the portraits rendered from the
// synthetic models by the model loader's thread.
namespace {

// The board's steps a show ran through, with the frames each held (read after every frame), when
// g_observe is set: the loop's frames one by one instead of the whole loop.
bool g_observe = false;
std::vector<std::pair<int, int>> g_steps;

void Observe(MatchScreenContext* c, int32_t (*step)(int32_t)) {
    g_steps.clear();
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
    }
    for (int32_t s = 0; s != 4;) {
        MatchScreen_ShowFrame(c);
        const int board = MatchScreen_Board()->step;
        if (g_steps.empty() || g_steps.back().first != board) g_steps.push_back({board, 0});
        g_steps.back().second++;
        s = step(s);
    }
}

void WholeBefore(MatchScreenContext* c) {
    MatchScreen_BeforeSetup(c);
    if (g_observe) Observe(c, MatchScreen_BeforeStep);
    else MatchScreen_BeforeLoop();
}
void WholeAfter(MatchScreenContext* c) {
    MatchScreen_AfterSetup(c);
    if (g_observe) Observe(c, MatchScreen_AfterStep);
    else MatchScreen_AfterLoop();
}

struct Whole {
    uint32_t answer = 0;
    int after_steps = 0;
    uint8_t player_record[24] = {};
    MatchRecord record{};
};

class MatchWholeShows : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        KernelTesting::SetEnv("PORT_GLC_CONTINUES", "0");
        cart = Testing::ScreenCart({"match-screen", "models", "model-table"});
        LoadCart(cart);
    }
    void TearDown() override {
        g_observe = false;
        unsetenv("PORT_GLC_CONTINUES");
        MatchTest::TearDown();
    }
    Whole Run(uint32_t argument, const MatchRecordSpec& spec) {
        static Whole out;
        static MatchRecordSpec s;
        static uint32_t arg;
        s = spec;
        arg = argument;
        out = Whole{};
        EXPECT_TRUE(RunOnGame([] {
            static MatchRecord r;
            r = MakeMatchRecord(s);
            for (int i = 0; i < 3; i++) {
                r.parties[0][i] = Testing::Creature(uint8_t(1 + i), 20, 0, 20);
                r.parties[1][i] = Testing::Creature(uint8_t(3 - i), 20, 0, 0);
            }
            ModelLoader_StartThread();
            KernelTesting::TheFakes().before_sequence = WholeBefore;
            KernelTesting::TheFakes().after_sequence = WholeAfter;
            std::vector<Testing::PadRow> rows;
            for (uint64_t f = 4; f < 40000; f += 8) {
                rows.push_back({f, 1, 0x8000});
                rows.push_back({f + 4, 1, 0});
            }
            Testing::PlayPadScript(rows);
            out.answer = MatchTesting::RunScreen(arg, &r);
            out.after_steps = MatchScreen_AfterStepCount();
            out.record = r;
            Save_OpenBank(3);
            Settings_GetPlayerRecord(out.player_record, 0);
        }));
        return out;
    }
};

TEST_F(MatchWholeShows, BeforeAndAfterTheBattleByGroup) {
    for (uint16_t mode : {0x000, 0x200, 0x300, 0x500, 0x600}) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << mode);
        MatchRecordSpec spec;
        spec.mode = mode;
        spec.room = mode == 0x300 ? 5 : 1;
        Run(1, spec);
        const Whole after = Run(2, spec);
        EXPECT_GT(after.after_steps, 4) << "every step of the after loop counts";
        EXPECT_EQ(after.record.win_counters[0], 1);
    }
    MatchRecordSpec cup;
    EXPECT_EQ(Run(2, cup).answer, 4u) << "A takes the won menu's first option (lifted row 3)";
    cup.battle_result = 1;
    EXPECT_EQ(Run(2, cup).answer, 6u) << "the lost menu's first option (row 5)";
}

// The board's steps in order, the frames of step 0 (the portraits rendering) left out.
std::vector<int> Steps() {
    std::vector<int> steps;
    for (const auto& [step, frames] : g_steps) {
        if (step != 0 || !steps.empty()) steps.push_back(step);
    }
    return steps;
}

TEST_F(MatchWholeShows, TheStepsInOrderByGroup) {
    g_observe = true;
    struct Case {
        uint16_t mode;
        std::vector<int> before, after;
    };
    // Before: the opening, the rows cleared, the opponent's row centred, its message, the banner.
    // After a win: the drain, the badges, the centred panel and its message, then by the board's
    // flags the medal (group 0), the defeat marks (group 3), the title (group 6), the menu.
    const std::vector<int> before = {1, 2, 3, 4, 5, 19, 0};
    const Case cases[] = {
        {0x000, before, {1, 7, 8, 9, 11, 12, 14, 15, 19, 0}},
        {0x200, before, {1, 7, 8, 9, 11, 14, 15, 19, 0}},
        {0x300, before, {1, 7, 8, 9, 11, 13, 14, 15, 19, 0}},
        {0x500, before, {1, 7, 8, 9, 11, 14, 15, 19, 0}},
        {0x600, before, {1, 7, 8, 9, 11, 17, 19, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        MatchRecordSpec spec;
        spec.mode = c.mode;
        spec.room = c.mode == 0x300 ? 5 : 1;
        Run(1, spec);
        EXPECT_EQ(Steps(), c.before);
        ASSERT_FALSE(Steps().empty());
        const auto first = std::find_if(g_steps.begin(), g_steps.end(), [](const auto& s) { return s.first == 1; });
        ASSERT_NE(first, g_steps.end());
        // The frame whose step ends the opening counts as one of its frames.
        EXPECT_GE(first->second + 1, 45) << "the opening holds three quarters of a second at 60 Hz";
        Run(2, spec);
        EXPECT_EQ(Steps(), c.after);
    }
}

TEST_F(MatchWholeShows, TheCastlesLastWinWritesTheRoomClearExceptInCupModeOrWithoutAWinner) {
    MatchRecordSpec spec;
    spec.mode = 0x300;
    spec.room = 5;
    spec.match_index = 2;
    EXPECT_EQ(Run(2, spec).player_record[1] & 1, 1) << "room 5's bit in the first clear word";
    KernelTesting::TheFakes().Script("enh_glc_cup_mode", {1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(Run(2, spec).player_record[1] & 1, 0) << "the castle's Cup mode";
    spec.battle_result = 2;
    EXPECT_EQ(Run(2, spec).player_record[1] & 1, 0) << "no winner";
    spec.mode = 0x600;
    spec.room = 1;
    spec.battle_result = 0;
    spec.match_index = 0;
    EXPECT_EQ(Run(2, spec).player_record[10], 1) << "group 6's final clear";
}

}  // namespace
