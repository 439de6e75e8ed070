// The Battle Debug list from a synthetic trainer archive, and its movement.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "debug_tables_testing.h"
#include "synth_cart/Formats.h"

namespace {

using SynthCart::Bytes;

// Table n: `rows` trainers of class n and names 1, 2, ...; tables 69-71 hold pairs.
Bytes Table(int n, int rows) {
    // A pair takes two records, so tables 69-71 get twice as many. Names count records, not pairs:
    // three pairs have names 1 to 6.
    const bool pairs = n >= 69 && n <= 71;
    std::vector<SynthCart::TrainerRow> list;
    for (int r = 0; r < rows * (pairs ? 2 : 1); r++) {
        SynthCart::TrainerRow row;
        row.trainer_class = uint8_t(n);
        row.name = uint8_t(r + 1);
        list.push_back(row);
    }
    return SynthCart::TrainerTable(list);
}

using Archive = DebugTesting::TrainerArchive;
constexpr auto Load = DebugTesting::LoadTable;

Archive Synthetic(int rows) {
    Archive a;
    for (int n = 0; n < 72; n++) a.tables[n] = Table(n, rows);
    return a;
}

TEST(BattleDebugList, RowsOfEveryTableInOrderForEitherRound) {
    Archive a = Synthetic(2);
    a.tables[14] = Table(14, 3);
    // Byte 0 is the table's trainer count. Records follow a 4-byte header and are 152 bytes long,
    // so the second one starts at 4 + 152, where an 0xFF marks the end.
    a.tables[14][0] = 5;                    // says five, holds three whole records: cut to three
    a.tables[15][4 + 152] = 0xFF;           // the second record ends the table
    a.tables[70] = Table(70, 3);            // three pairs
    std::vector<DbgBattleEntry> list(kDbgBattleMaxEntries);
    const int32_t count = dbg_battle_build_list(0, Load, &a, list.data());
    // 18 rooms of two, room 6 three, room 7 one; two extras; 0x400: 2 + 3 + 2 pairs; 0x600, mode 0,
    // 3: two each; modes 1 and 2: four rooms of two.
    EXPECT_EQ(count, 18 * 2 + 3 + 1 + 2 + 7 + 2 + 2 + 8 + 2 + 8);
    struct Case {
        int at;
        uint16_t mode;
        int room, row, extra, trainer_class, name, rows;
    };
    // The positions follow from the group sizes: rooms fill 0-39, the extras 40-41, 0x400 starts
    // at 42, 0x600 at 49, mode 0 at 51, mode 1 at 53, mode 3 at 61 and mode 2 at 63. A pair's
    // entry carries its second record's name, so row 2 of table 70 has name 6. Room 7 lists one
    // trainer, yet its entry still has rows 2.
    const Case cases[] = {
        {0, 0x300, 5, 0, 255, 13, 1, 2},   {2, 0x300, 6, 0, 255, 14, 1, 3},  {4, 0x300, 6, 2, 255, 14, 3, 3},
        {5, 0x300, 7, 0, 255, 15, 1, 2},   {40, 0x300, 14, 0, 0, 42, 17, 1}, {41, 0x300, 14, 0, 1, 200, 200, 1},
        {42, 0x400, 25, 0, 255, 69, 2, 2}, {44, 0x400, 26, 0, 255, 70, 2, 3}, {46, 0x400, 26, 2, 255, 70, 6, 3},
        {49, 0x600, 0, 0, 255, 33, 1, 2},  {51, 0, 1, 0, 255, 11, 1, 2},     {53, 1, 1, 0, 255, 7, 1, 2},
        {61, 3, 1, 0, 255, 12, 1, 2},      {63, 2, 1, 0, 255, 61, 1, 2},     {70, 2, 4, 1, 255, 64, 2, 2},
    };
    for (const Case& c : cases) {
        const DbgBattleEntry& e = list[size_t(c.at)];
        EXPECT_EQ(e.mode, c.mode) << c.at;
        EXPECT_EQ(e.room, c.room) << c.at;
        EXPECT_EQ(e.row, c.row) << c.at;
        EXPECT_EQ(e.extra, c.extra) << c.at;
        EXPECT_EQ(e.trainer_class, c.trainer_class) << c.at;
        EXPECT_EQ(e.name, c.name) << c.at;
        EXPECT_EQ(e.rows, c.rows) << c.at;
    }

    // The second round reads the rooms' second tables and the extras' second records.
    const int32_t second = dbg_battle_build_list(1, Load, &a, list.data());
    EXPECT_EQ(list[0].trainer_class, 40);
    // Position 51 is still mode 0's first entry: the second tables give 20 * 2 = 40 room entries,
    // as many as the first round's 36 + 3 + 1.
    EXPECT_EQ(list[51].trainer_class, 38) << "mode 0's second table";
    EXPECT_EQ(second, 20 * 2 + 2 + 7 + 2 + 2 + 8 + 2 + 8);

    Archive big = Synthetic(15);
    // Fifteen per table adds up to 300 + 2 + 45 + 15 + 15 + 60 + 15 + 60 = 512 entries. The result
    // must be the maximum, which is also all the room the vector has.
    EXPECT_EQ(dbg_battle_build_list(0, Load, &big, list.data()), kDbgBattleMaxEntries);
    Archive none;
    EXPECT_EQ(dbg_battle_build_list(0, Load, &none, list.data()), 2) << "the extras alone";
}

TEST(BattleDebugList, MovesWrapStopAndJumpByGroup) {
    Archive a = Synthetic(2);
    std::vector<DbgBattleEntry> list(kDbgBattleMaxEntries);
    const int32_t n = dbg_battle_build_list(0, Load, &a, list.data());
    constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100, kCUp = 0x0008,
                       kCDown = 0x0004;
    struct Case {
        int from;
        uint16_t button;
        int to;
    };
    // Here n is 70. Up and Down wrap at the ends, while Left and Right move twelve rows and stop
    // there: 20 goes to 8, and 3 goes to 0. C-Down goes to the start of the next group. C-Up goes
    // to the start of the current group, or to the previous one when already there: 41 to 40, then
    // 40 to 0. In the first and last group, a jump with nowhere to go leaves the position alone.
    const Case cases[] = {
        {0, kUp, n - 1}, {n - 1, kDown, 0}, {3, kLeft, 0},  {20, kLeft, 8},  {n - 3, kRight, n - 1},
        {5, kCDown, 40}, {40, kCDown, 42}, {41, kCUp, 40}, {40, kCUp, 0},   {42, kCUp, 40},
        {0, kCUp, 0},    {n - 1, kCDown, n - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbg_battle_move(list.data(), n, c.from, c.button), c.to) << c.from << " " << std::hex << c.button;
    }
    EXPECT_EQ(dbg_battle_move(list.data(), 0, 5, kDown), 0);
    EXPECT_EQ(dbg_battle_move(list.data(), 10, 30, 0), 9) << "kept inside a list that shrank";

    // The first argument is what is held, the second what was just pressed. Both L and R must be
    // held, and either may be the new press.
    EXPECT_TRUE(dbg_move_quit_check_buttons(0x0030, 0x0010));
    EXPECT_TRUE(dbg_move_quit_check_buttons(0x0030, 0x0020));
    EXPECT_FALSE(dbg_move_quit_check_buttons(0x0030, 0x0000));
    EXPECT_FALSE(dbg_move_quit_check_buttons(0x0020, 0x0020));
}

}  // namespace

namespace {

// Three trainers go in, with three, eight and three creatures, so one call covers a short team, an
// overlong one and a trainer that must be dropped.
TEST(MoveDebugTable, TwoTrainersWithTheChosenSpeciesAndMove) {
    std::vector<SynthCart::TrainerRow> rows(3);
    for (size_t t = 0; t < rows.size(); t++) {
        rows[t].trainer_class = uint8_t(t + 1);
        for (int i = 0; i < (t == 1 ? 8 : 3); i++) {
            SynthCart::TrainerMember m;
            m.level = 50;
            m.species = 9;
            m.item = 4;
            m.moves[0] = m.moves[1] = m.moves[2] = m.moves[3] = 7;
            m.friendship = 70;
            rows[t].members.push_back(m);
        }
    }
    Bytes table = SynthCart::TrainerTable(rows);
    table[4 + 152 + 4] = 8;  // the second trainer says eight creatures: six are changed
    uint8_t out[kMoveDebugTableBytes];
    ASSERT_EQ(dbg_move_table(table.data(), uint32_t(table.size()), 151, 94, out), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(out[4 + 152], 2);
    // The third record is filled with 0xFF rather than copied, so the table ends after two
    // trainers by its marker as well as by its count.
    for (int b = 0; b < 152; b++) ASSERT_EQ(out[4 + 2 * 152 + b], 0xFF);
    for (int t = 0; t < 2; t++) {
        const uint8_t* trainer = out + 4 + 152 * t;
        for (int i = 0; i < 6; i++) {
            // A record is 8 bytes and six creatures of 24, which makes 152. Changing the stated
            // eight creatures would write past the second trainer's record.
            const uint8_t* c = trainer + 8 + 24 * i;
            // The first trainer has only three creatures, and its empty places must stay empty:
            // the chosen species goes only where there was a creature.
            if (t == 0 && i >= 3) {
                EXPECT_EQ(c[1], 0) << "no creature";
                continue;
            }
            EXPECT_EQ(c[0], 50);
            EXPECT_EQ(c[1], 151);
            EXPECT_EQ(c[2], 0);
            EXPECT_EQ(c[4], 94);
            // The OR is zero only if all four bytes are, so the source's other moves are gone and
            // only move 94 is left.
            EXPECT_EQ(c[5] | c[6] | c[7] | c[8], 0);
        }
    }
    // A table of one whole trainer is used as loaded.
    EXPECT_EQ(dbg_move_table(table.data(), 4 + 152 + 100, 151, 94, out), 0);
}

}  // namespace
