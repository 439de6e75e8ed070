// The set-ups of the shows before and after the battle, run through the screen's entry in place of
// its sequences: the rows they show, the dialogue lines, the portrait sets, the win and continue
// counters; and the room and final clears the after show writes.
#include <gtest/gtest.h>

#include <vector>

#include "data/save_records.h"
#include "fragments/match_screen/match_screen.h"
#include "kernel/assets.h"
#include "match_testing.h"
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
