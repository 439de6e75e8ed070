// The parties and names the match screen fills in, on the booted kernel inside a screen run: the
// rental draws, the castle's levelling, the weakening by the level choice, the play counter, the
// opponents' nicknames and display names, and the pick lists' bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/save_records.h"
#include "kernel/assets.h"
#include "match_testing.h"

using MatchTesting::MatchTest;
using MatchTesting::RunBefore;
using Testing::MakeMatchRecord;
using Testing::MatchRecordSpec;

namespace {

// Fills match records on the booted kernel and compares the parties, names, counters and flash
// writes that result. The tests that need the kernel load the cart first, then build a record with
// MakeMatchRecord and hand it to RunBefore, whose callback calls the match screen's functions on
// the context. The lambdas given to RunOnGame capture nothing, so results leave them through
// static variables, checked after the run returns. The level choice and pick list tests need no
// run and call the functions directly.
struct Member {
    int species, level, stat_exp;
    bool operator==(const Member&) const = default;
};
// Keeps every slot of party p, empty ones too, so index j of the result is member j of the record.
// Only the first stat experience value is copied, which is enough to show the weakening.
std::vector<Member> Party(const MatchRecord& r, int p) {
    std::vector<Member> out;
    for (const CreatureRecord& c : r.parties[p]) {
        out.push_back({c.species, c.level, c.stat_exp[0]});
    }
    return out;
}

class MatchParties : public MatchTest {};

TEST_F(MatchParties, SeededRentalDrawsRepeatAndFewRowsStillGiveSixMembers) {
    // Statics outlive the test, so the list is cleared before use; otherwise a repeat in the same
    // process would append to old draws and break the indexes below.
    static std::vector<std::vector<Member>> drawn;
    drawn.clear();
    // Table 0 of the area has three rows; table 10 seven.
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        struct Case {
            int16_t table;
            uint32_t seed;
        };
        // Case k leaves side 0 at drawn[2k] and side 1 at drawn[2k + 1]: 0 to 3 are the same seed
        // twice, 4 and 5 the other seed, 6 and 7 the three-row table.
        for (const Case& c : {Case{10, 0x1234}, Case{10, 0x1234}, Case{10, 0x4321}, Case{0, 0x1234}}) {
            MatchRecordSpec spec;
            spec.mode = 0x500;
            spec.table = c.table;
            spec.level_choice = 0;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            const uint32_t seed = c.seed;
            RunBefore(&record, [seed](MatchScreenContext* context) {
                // The seed has to be in the context before the draw, or the two equal cases could
                // not be expected to repeat.
                context->draw_seed = seed;
                MatchScreen_DrawRentalParties(context, true);
            });
            drawn.push_back(Party(record, 0));
            drawn.push_back(Party(record, 1));
        }
    }));
    ASSERT_EQ(drawn.size(), 8u);
    // The defaulted comparison covers species, level and stat experience, so a repeat must match
    // in all three for all six members.
    EXPECT_EQ(drawn[0], drawn[2]);
    EXPECT_EQ(drawn[1], drawn[3]);
    EXPECT_NE(drawn[0], drawn[4]);
    for (int j = 0; j < 6; j++) {
        // Both players' member j come from row j of the draw (level 10 + row), two different members.
        EXPECT_EQ(drawn[0][j].level, drawn[1][j].level);
        // With the next check this leaves a species gap of 1 or 2: both sides draw from the same
        // row but never the same creature.
        EXPECT_NE(drawn[0][j].species, drawn[1][j].species);
        EXPECT_LE(std::abs(drawn[0][j].species - drawn[1][j].species), 2);
        // The computer's members are weakened by level choice 0: stat experience quartered.
        EXPECT_EQ(drawn[0][j].stat_exp, 4000);
        EXPECT_EQ(drawn[1][j].stat_exp, 1000);
    }
    // Seven rows: six distinct rows in ascending order.
    for (int j = 1; j < 6; j++) {
        EXPECT_LT(drawn[0][j - 1].level, drawn[0][j].level);
    }
    // Three rows: the six members reuse the three rows drawn, in order.
    std::vector<int> levels;
    for (const Member& m : drawn[6]) {
        levels.push_back(m.level);
    }
    // Rows 0 to 2 have levels 10 to 12, and member j takes row j % 3, so member 3 is back at row 0
    // and member 5 ends on row 2.
    EXPECT_EQ(levels, (std::vector<int>{10, 11, 12, 10, 11, 12}));
    EXPECT_FALSE(Testing::Recorded("xcheck_party_draw").empty());
}

TEST_F(MatchParties, CastleOpponentsAreLevelledToTheStrongestPlayerAndAtLeastFifty) {
    LoadCart(cart);
    static std::vector<int> levels;
    levels.clear();
    ASSERT_TRUE(RunOnGame([] {
        // One value on each side of the floor: 42 is raised to 50, while 63 is above it and is
        // used as it stands.
        for (uint8_t top : {42, 63}) {
            MatchRecordSpec spec;
            spec.mode = 0x300;
            spec.room = 5;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            record.parties[0][0] = Testing::Creature(1, 30);
            // The stronger creature sits in slot 1 behind one of level 30, so looking at the first
            // member alone would give 50 in both passes.
            record.parties[0][1] = Testing::Creature(2, top);
            RunBefore(&record, [](MatchScreenContext* context) { MatchScreen_LevelCastleOpponents(context); });
            for (const CreatureRecord& m : record.parties[1]) {
                // Species 0 marks an empty slot. Skipping those leaves three opponents a pass,
                // hence six levels in the expected list.
                if (m.species != 0) {
                    levels.push_back(m.level);
                }
            }
        }
    }));
    EXPECT_EQ(levels, (std::vector<int>{50, 50, 50, 63, 63, 63}));
}

TEST_F(MatchParties, TheLevelChoiceShiftsStatExperience) {
    struct Case {
        int32_t choice;
        int32_t shift;
        uint16_t stat_exp;
    };
    // The shift divides by a power of two: choice 0 gives 4000 >> 2 = 1000 and choice 1 gives 4000
    // >> 1 = 2000. Choices outside 0 to 2, here -1 and 3, must give shift 0 and change nothing.
    for (const Case& c : {Case{0, 2, 1000}, Case{1, 1, 2000}, Case{2, 0, 4000}, Case{-1, 0, 4000}, Case{3, 0, 4000}}) {
        EXPECT_EQ(MatchScreen_LevelShift(c.choice), c.shift) << c.choice;
        CreatureRecord m = Testing::Creature(1, 20);
        m.stat_exp[0] = m.stat_exp[4] = 4000;
        // Weaken takes the shift, not the choice. Passing choice 0 straight in would mean no shift
        // at all, the opposite of its effect.
        MatchScreen_Weaken(&m, MatchScreen_LevelShift(c.choice));
        EXPECT_EQ(m.stat_exp[0], c.stat_exp) << c.choice;
        EXPECT_EQ(m.stat_exp[4], c.stat_exp) << c.choice;
        // Current HP must agree with the maximum after the weakening, so the creature still enters
        // at full health.
        EXPECT_EQ(m.hp, m.max_hp);
    }
}

TEST_F(MatchParties, ThePlayCounterStopsAt250AndCountsOnlyTheFirstMatch) {
    LoadCart(cart);
    static std::vector<int> counters;
    static std::vector<int> writes;
    static std::vector<std::string> nicknames;
    static Testing::FakeFlash* seen_flash;
    counters.clear();
    writes.clear();
    nicknames.clear();
    // The captureless lambda cannot reach the fixture, so its flash pointer is copied to a static.
    seen_flash = flash;
    KernelTesting::TheFakes().random_team = [](void* party, int32_t, int32_t) {
        static_cast<CreatureRecord*>(party)[0] = Testing::Creature(25, 20);
    };
    ASSERT_TRUE(RunOnGame([] {
        Testing::Bank3 bank;
        // One below the limit, so the first pass can still count and the second finds the counter
        // full.
        bank.player_records[0][16 + 1] = 249;  // room 2
        Testing::WriteBank3(bank);
        // Pass one counts 249 up to 250 and writes once. Pass two is again a first match but stays
        // at 250, and pass three has match index 1; neither may write.
        for (uint16_t index : {0, 0, 1}) {
            MatchRecordSpec spec;
            spec.mode = 0x002;
            spec.room = 2;
            spec.match_index = index;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            // Read after WriteBank3, so the test's own preparation of the bank is not counted
            // among the writes.
            const int before = seen_flash->file_writes;
            RunBefore(&record, [](MatchScreenContext* context) {
                MatchScreen_DrawParties(context, true, false, -1, true);
                uint8_t player[24];
                Settings_GetPlayerRecord(player, 0);
                counters.push_back(player[17]);
            });
            writes.push_back(seen_flash->file_writes - before);
            nicknames.push_back(record.parties[0][0].nickname);
        }
    }));
    EXPECT_EQ(counters, (std::vector<int>{250, 250, 250}));
    EXPECT_EQ(writes, (std::vector<int>{1, 0, 0}));
    // The human's party is drawn only for the first match; its members take the side's names.
    EXPECT_EQ(nicknames[0], SynthCart::MessageText(70, 25).substr(0, 11));
    // The record is rebuilt for each pass, so with the human's draw skipped at match index 1 the
    // nickname stays empty.
    EXPECT_EQ(nicknames[2], "");
    const auto draws = Testing::Recorded("func_84302148");
    EXPECT_EQ(std::count(draws.begin(), draws.end(), "func_84302148 0 0"), 2);
    EXPECT_EQ(std::count(draws.begin(), draws.end(), "func_84302148 1 1"), 1);
}

TEST_F(MatchParties, NicknamesAndNamesTakeElevenCharactersAndAbsentTextsChangeNothing) {
    std::vector<std::string> dialogue(40, "LINE");
    dialogue[33] = "ABCDEFGHIJKLMNOP";
    dialogue[34] = "";
    cart.SetArchiveFile(2, 76, SynthCart::MessageFile(dialogue));
    LoadCart(cart);
    static std::string first, second, name, unchanged_name;
    static int kept_species;
    ASSERT_TRUE(RunOnGame([] {
        static MatchRecord record;
        record = MakeMatchRecord(MatchRecordSpec{});
        std::strcpy(record.names[0], "PLAYER");
        RunBefore(&record, [](MatchScreenContext* context) {
            Msg_LoadFile(76);  // the row's dialogue file, as the sequence loads it
            MatchScreen_LoadOpponentParties(context, true);
            // Written after the load, which fills this party, and before the nicknames are set, so
            // a surviving KEPT proves that the empty line was skipped.
            std::strcpy(context->record->parties[1][1].nickname, "KEPT");
            MatchScreen_SetOpponentNicknames(context);
            MatchScreen_SetParticipantNames(context, false);
        });
        first = record.parties[1][0].nickname;
        second = record.parties[1][1].nickname;
        name = record.names[1];
        unchanged_name = record.names[0];
        // A current row outside the table changes no party.
        record = MakeMatchRecord(MatchRecordSpec{});
        record.match_index = 5;
        // Species 99 is a marker: it survives only if the load leaves the party untouched for
        // match index 5.
        record.parties[1][0] = Testing::Creature(99, 1);
        RunBefore(&record, [](MatchScreenContext* context) { MatchScreen_LoadOpponentParties(context, true); });
        kept_species = record.parties[1][0].species;
    }));
    EXPECT_EQ(first, "ABCDEFGHIJK");
    EXPECT_EQ(second, "KEPT");
    EXPECT_EQ(name, SynthCart::MessageText(42, 0).substr(0, 11));
    EXPECT_EQ(unchanged_name, "PLAYER");
    EXPECT_EQ(kept_species, 99);
}

TEST_F(MatchParties, PickListsAreNeverOverrun) {
    // The context is shared by the whole program, so it is cleared to start the picks from a known
    // state.
    std::memset(MatchScreen_Context(), 0, sizeof(MatchScreenContext));
    int32_t out[40];
    std::fill(std::begin(out), std::end(out), -1);
    // Asks for more than the list may give. The array has 40 slots, so writes past the 32nd would
    // land on a -1 and be seen rather than leave the array.
    MatchScreen_PickDistinct(out, 40, 40);
    std::vector<int32_t> picked(out, out + 32);
    std::sort(picked.begin(), picked.end());
    for (int i = 0; i < 32; i++) {
        // After sorting, equality with the index shows that each of 0 to 31 was picked exactly
        // once.
        EXPECT_EQ(picked[i], i);
    }
    EXPECT_EQ(out[32], -1);
    std::fill(std::begin(out), std::end(out), -1);
    MatchScreen_PickDistinctSorted(out, 6, 40);
    EXPECT_TRUE(std::is_sorted(out, out + 6));
    // The list is ascending, so a bound on the last pick holds for all six.
    EXPECT_LT(out[5], 34);
    EXPECT_EQ(out[6], -1);
}

}  // namespace
