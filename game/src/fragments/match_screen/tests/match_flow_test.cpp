// The match screen's entry on the booted kernel: the round-select pre-screen driven by a pad
// script, the rows a trainer table shows, the trainer pictures it resolves, the heap and bank 3
// as it leaves them.
#include <gtest/gtest.h>

#include <vector>

#include "data/save_records.h"
#include "kernel/heap.h"
#include "flow/main_loop.h"
#include "match_testing.h"

using MatchTesting::MatchTest;
using MatchTesting::RunBefore;
using MatchTesting::RunScreen;
using Testing::MakeMatchRecord;
using Testing::MatchRecordSpec;

namespace {

constexpr uint16_t kA = 0x8000;
constexpr uint16_t kUp = 0x0800;
constexpr uint16_t kDown = 0x0400;

// Sets bit 0 of flag byte 1, the switch for the pre-screen, and leaves the other bits alone. The
// tests call it inside RunOnGame, once the game is running.
void EnableRoundSelect() {
    GameFlags_GetByte(1)[0] |= 0x01;
}

class MatchFlow : public MatchTest {};

TEST_F(MatchFlow, TheRoundSelectMovesWrapsAndClearsKeptPartiesOnlyForANewRow) {
    // The entry number 10 is the one the record's table field names below. The entry has to be in
    // place before LoadCart hands the cartridge over.
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
    LoadCart(cart);
    struct Result {
        uint16_t index;
        uint8_t kept;
    };
    // The lambda given to RunOnGame captures nothing, so the locals it shares with the checks have
    // to be static. Statics outlive a single run of the test, hence the clear before use.
    static std::vector<Result> results;
    static uint32_t seed;
    results.clear();
    ASSERT_TRUE(RunOnGame([] {
        EnableRoundSelect();
        struct Case {
            uint16_t start;
            std::vector<Testing::PadRow> script;
        };
        // Seven rows give indices 0 to 6, so up from 0 must land on 6 and down from 6 on 0. The
        // last case presses A without moving.
        const std::vector<Case> cases = {
            {2, Testing::Presses({{40, kDown}, {60, kDown}, {90, kA}})},  // 2 -> 4
            {0, Testing::Presses({{40, kUp}, {90, kA}})},                 // wraps to the last row
            {6, Testing::Presses({{40, kDown}, {90, kA}})},               // wraps to the first row
            {3, Testing::Presses({{40, kA}})},                            // the same row: kept
        };
        for (const Case& c : cases) {
            MatchRecordSpec spec;
            spec.table = 10;
            spec.match_index = c.start;
            // Starts as 1 so that a clear shows up as 0; from the default a kept value and a
            // cleared one might look alike.
            spec.parties_kept = 1;
            static MatchRecord record;
            // The static record is built afresh for each case, because the screen writes the
            // chosen row and the kept mark back into it.
            record = MakeMatchRecord(spec);
            Testing::PlayPadScript(c.script);
            RunScreen(1, &record);
            results.push_back({record.match_index, record.parties_kept});
        }
        // Mode word 0x500: up and down step the draw seed instead.
        MatchRecordSpec spec;
        spec.mode = 0x500;
        spec.table = 10;
        static MatchRecord record;
        record = MakeMatchRecord(spec);
        // Three steps up and one down: 0 + 3 - 1 = 2, the seed expected below.
        Testing::PlayPadScript(Testing::Presses({{40, kUp}, {60, kUp}, {80, kUp}, {100, kDown}, {130, kA}}));
        // The seed is read from the screen's context, which the callback receives, while the row
        // index above is read from the record after the run.
        RunBefore(&record, [](MatchScreenContext* c) { seed = c->draw_seed; });
    }));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].index, 4);
    EXPECT_EQ(results[0].kept, 0);
    EXPECT_EQ(results[1].index, 6);
    EXPECT_EQ(results[2].index, 0);
    EXPECT_EQ(results[3].index, 3);
    EXPECT_EQ(results[3].kept, 1);
    EXPECT_EQ(seed, 2u);
}

// The window's formats come from the cartridge: one that asks for more than the two names (here
// a write through a third argument) is not used; the screen's own takes its place.
TEST_F(MatchFlow, TheRoundSelectTakesOnlyFormatsThatAskForItsArguments) {
    SynthCart::FragmentWindow window = SynthCart::MatchScreenWindow();
    window.PutText(0x826157D0, "%s%s%n");
    // The changed window has to be turned back into an image and put in place of the fragment
    // before the cartridge is loaded.
    cart.Replace("fragment20", window.Image(0x8000));
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(3)));
    LoadCart(cart);
    static uint16_t index;
    ASSERT_TRUE(RunOnGame([] {
        EnableRoundSelect();
        MatchRecordSpec spec;
        spec.table = 10;
        static MatchRecord record;
        record = MakeMatchRecord(spec);
        Testing::PlayPadScript(Testing::Presses({{40, kDown}, {70, kA}}));
        RunScreen(1, &record);
        index = record.match_index;
    }));
    // One step down from row 0 gives 1, so the pre-screen still ran and took its input with the
    // format refused.
    EXPECT_EQ(index, 1);
}

TEST_F(MatchFlow, GroupsTwoAndFourAndAClearSwitchNeverPreScreen) {
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
    LoadCart(cart);
    static std::vector<uint16_t> indices;
    indices.clear();
    ASSERT_TRUE(RunOnGame([] {
        // The first two modes run with the switch on, so the mode alone must keep the pre-screen
        // away. The last one runs with the switch off.
        for (uint16_t mode : {0x200, 0x400, 0x000}) {
            if (mode == 0x000) {
                // Clears the whole byte, because the passes before this one have set the switch.
                GameFlags_GetByte(1)[0] = 0;
            } else {
                EnableRoundSelect();
            }
            MatchRecordSpec spec;
            spec.mode = mode;
            spec.table = 10;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            // Were the pre-screen to run, down and then A would choose row 1. An index still at 0
            // shows that it was skipped.
            Testing::PlayPadScript(Testing::Presses({{10, kDown}, {30, kA}}));
            RunScreen(1, &record);
            indices.push_back(record.match_index);
        }
    }));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 0, 0}));
}

TEST_F(MatchFlow, TheRowsATableShows) {
    // Entries 69 and 10 hold the same seven rows, so the different orders expected below come from
    // the table number and not from the data.
    cart.SetArchiveFile(11, 69, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
    cart.SetArchiveFile(11, 12, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(20)));
    // Nine rows claimed, five given: only the rows wholly inside the entry count.
    cart.SetArchiveFile(11, 13, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(5), 9));
    LoadCart(cart);
    struct Shown {
        int16_t table;
        int16_t rows;
        std::vector<int16_t> order;
    };
    static std::vector<Shown> shown;
    shown.clear();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        // The -1 stands for a record without a table and must show no rows.
        for (int16_t table : {69, 10, 12, 13, -1}) {
            MatchRecordSpec spec;
            spec.table = table;
            static MatchRecord record;
            record = MakeMatchRecord(spec);
            RunBefore(&record, [table](MatchScreenContext* c) {
                // The order is copied while the callback still has the context, and only as far as
                // shown_rows, so entries past the count are not compared.
                shown.push_back({table, c->shown_rows, std::vector<int16_t>(c->row_order, c->row_order + c->shown_rows)});
            });
        }
    }));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].order, (std::vector<int16_t>{1, 3, 5}));
    EXPECT_EQ(shown[1].order, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6}));
    // Twenty whole rows are in the entry, but the screen shows at most 16.
    EXPECT_EQ(shown[2].rows, 16);
    EXPECT_EQ(shown[3].rows, 5);
    EXPECT_EQ(shown[4].rows, 0);
    // The captured text covers all five runs, so the searches name the table number. Cutting 20
    // rows to 16 is no mismatch between claim and content and must not be reported.
    EXPECT_NE(err.find("[match] trainer table 13: 9 rows given, 5 fit"), std::string::npos) << err;
    EXPECT_EQ(err.find("[match] trainer table 12"), std::string::npos);
}

TEST_F(MatchFlow, TheTrainerPicturesItHandsTheBattle) {
    cart.SetArchiveFile(11, 10, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(3)));
    LoadCart(cart);
    struct Case {
        const char* what;
        MatchRecordSpec spec;
        // A value of -1 becomes 0xFF when stored in the record's byte, which leaves the picture
        // unset.
        int8_t file1, image1;  // side 2's picture set by the record
        // File and image for side 1, then file and image for side 2.
        uint16_t expected[4];
    };
    static std::vector<Case> cases;
    MatchRecordSpec single;
    single.table = 10;
    single.match_index = 1;
    // Copied after the table and row are filled in, so the variant and the pair differ from the
    // single case only in the fields set here.
    MatchRecordSpec variant = single;
    variant.picture_variants = 0x01;
    MatchRecordSpec pair = single;
    pair.pair_mode = true;
    pair.participants[0] = 0;
    pair.participants[1] = 1;
    pair.participants[2] = 0xFF;
    pair.participants[3] = 0xFE;
    cases = {
        {"a player and a computer", single, -1, -1, {64, 1, 12, 3}},
        {"the player's other variant", variant, -1, -1, {64, 0, 12, 3}},
        {"a set picture wins over the computer's", single, 20, 2, {64, 1, 20, 2}},
        {"two players on a side", pair, -1, -1, {65, 0, 12, 3}},
    };
    static std::vector<std::vector<uint16_t>> got;
    got.clear();
    ASSERT_TRUE(RunOnGame([] {
        for (const Case& c : cases) {
            static MatchRecord record;
            record = MakeMatchRecord(c.spec);
            record.picture_files[1] = uint8_t(c.file1);
            record.picture_images[1] = uint8_t(c.image1);
            // Row 1 is the record's match_index. Giving that row a known picture, file 12 image 3,
            // makes the expected values independent of the trainer table's contents. The record's
            // own 20 and 2 must still win over it.
            RunBefore(&record, [](MatchScreenContext* context) { context->row_picture[1] = {12, 3}; });
            got.push_back(std::vector<uint16_t>(record.pictures, record.pictures + 4));
        }
    }));
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        EXPECT_EQ(got[i], std::vector<uint16_t>(cases[i].expected, cases[i].expected + 4)) << cases[i].what;
    }
}

TEST_F(MatchFlow, TheHeapIsAsBeforeAndBankThreeIsWrittenOnlyWhenDirty) {
    LoadCart(cart);
    static int32_t free_before, free_after;
    static int writes_before, writes_clean, writes_dirty;
    static uint32_t result;
    static Testing::FakeFlash* flash_seen;
    // The fixture's member is out of reach for a lambda without captures, so a static pointer
    // carries it in.
    flash_seen = flash;
    ASSERT_TRUE(RunOnGame([] {
        Testing::Bank3 bank;
        bank.player_records[0][16] = 3;
        Testing::WriteBank3(bank);
        static MatchRecord record;
        record = MakeMatchRecord(MatchRecordSpec{});
        // Taken after WriteBank3, so that preparing the bank does not count as a write by the
        // screen.
        writes_before = flash_seen->file_writes;
        free_before = Heap_GetFreeSize();
        // The value the callback leaves in the context's result comes back as the return value of
        // the run.
        result = RunBefore(&record, [](MatchScreenContext* c) { c->result = 6; });
        free_after = Heap_GetFreeSize();
        writes_clean = flash_seen->file_writes;
        RunBefore(&record, [](MatchScreenContext*) {
            uint8_t player[24];
            Settings_GetPlayerRecord(player, 0);
            // The byte goes from 3 to 4, so the record set below really differs from the one in
            // the bank.
            player[16]++;
            Settings_SetPlayerRecord(player, 0);
        });
        writes_dirty = flash_seen->file_writes;
    }));
    EXPECT_EQ(result, 6u);
    EXPECT_EQ(free_after, free_before);
    EXPECT_EQ(writes_clean, writes_before);
    // One changed record costs exactly one file write, counted from the clean run before it.
    EXPECT_EQ(writes_dirty, writes_clean + 1);
}

}  // namespace
