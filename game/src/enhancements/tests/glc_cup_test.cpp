// The castle's Cup mode: the cup tables made from synthetic room tables, the progress the castle
// is shown, the mode standing aside for debug battles, and the cleared castle in the save; the
// extra trainers' records and their test switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/save_records.h"
#include "enh_settings_testing.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_extra.h"
#include "host/enhancements/EnhancementSettings.h"
#include "synth_cart/Formats.h"
#include "testing/SaveTesting.h"

namespace {

using SynthCart::Bytes;

using EnhTesting::SetEnv;

// Drives the castle's Cup mode through its plain query functions, with synthetic trainer tables,
// progress words and a save in place of the game's own. Row builds recognisable trainer records,
// Sources holds the packed tables, and Load hands them to the table maker, whose output is
// compared byte for byte. Progress goes in as a console variable word per round and comes back as
// the fields the castle is shown. The switches and the debug battle flag are process-wide, so the
// fixture sets them before each test and puts them back afterwards.
class CupMode : public EnhTesting::SettingsTest {
  protected:
    CupMode() : SettingsTest("glc-cup") {}
    void SetUp() override {
        // Has to come first: the console variable writes below need the store that the base
        // fixture bridges.
        SettingsTest::SetUp();
        SetEnv("PORT_GLC_CONTINUES", "2");
        SetEnv("PORT_GLC_CUP_PROGRESS", nullptr);
        SetEnv("PORT_GLC_EXTRA_TRAINER", nullptr);
        enh_debug_battle_running_flag = false;
        CVarSetInteger("gEnhancements.GlcCup.Round1", 0);
        CVarSetInteger("gEnhancements.GlcCup.Round2", 0);
    }
    void TearDown() override {
        enh_debug_battle_running_flag = false;
        SetEnv("PORT_GLC_CONTINUES", nullptr);
        SetEnv("PORT_GLC_CUP_PROGRESS", nullptr);
        SetEnv("PORT_GLC_EXTRA_TRAINER", nullptr);
        // Comes last, after the switches are removed, because it takes the console variable bridge
        // away.
        SettingsTest::TearDown();
    }
};

// Room r's table in round k: trainer j of class r, name j + 1 and a first species 100 x k + r.
SynthCart::TrainerRow Row(int room, int round, int j) {
    SynthCart::TrainerRow row;
    row.trainer_class = uint8_t(room);
    row.name = uint8_t(j + 1);
    SynthCart::TrainerMember m;
    m.level = 50;
    m.species = uint8_t(100 * round + room);
    row.members = {m};
    return row;
}

// Keyed by table number, not by room. Load returns pointers into these byte vectors, so the object
// has to outlive the table making and stay unchanged during it.
struct Sources {
    std::map<int, Bytes> tables;
};
const uint8_t* Load(int32_t table, uint32_t* size, void* user) {
    auto& tables = static_cast<Sources*>(user)->tables;
    auto it = tables.find(table);
    // A table missing from the map yields null and leaves size unwritten; the test uses this for
    // the room that cannot be loaded.
    if (it == tables.end()) return nullptr;
    *size = uint32_t(it->second.size());
    return it->second.data();
}

TEST_F(CupMode, CupTablesCopyTheirLineupsRowByRowInBothRounds) {
    for (int round = 0; round < 2; round++) {
        Sources s;
        for (int room = 5; room <= 24; room++) {
            std::vector<SynthCart::TrainerRow> rows;
            // Rooms 11 and 14 need a fourth trainer because cups 2 and 4 take row 3 from them.
            const int count = room == 11 ? 4 : room == 14 ? 4 : 3;
            for (int j = 0; j < count; j++) rows.push_back(Row(room, round, j));
            // A room's table number is room + 8 in the first round and room + 35 in the second:
            // room 5 is table 13, then table 40.
            s.tables[room + (round != 0 ? 35 : 8)] = SynthCart::TrainerTable(rows);
        }
        s.tables.erase(20 + (round != 0 ? 35 : 8));  // room 20 cannot be loaded
        // Room 13 says 3 trainers but holds two whole records: row 2 (cup 2's last) is zeros.
        Bytes& thirteen = s.tables[13 + (round != 0 ? 35 : 8)];
        // Cuts the data to 408 bytes: the 4-byte count, two records of 152 up to byte 308, and 100
        // bytes of a third that would end at 460. The count still says 3, so the maker has to go
        // by the bytes present.
        thirteen.resize(4 + 2 * 152 + 100);

        struct Case {
            int cup;
            int trainer;
            int room;  // 0: zeros, -1/-2: extras
            int row;
            int size;
        };
        // The size column is the number of whole records the source gave: 2 for the shortened room
        // 13, 0 for the room that did not load, 1 for an extra. Zeros are expected both for a
        // missing room and for a row past the whole records.
        const Case cases[] = {
            {0, 0, 5, 0, 3}, {0, 2, 6, 1, 3}, {0, 7, 7, 2, 3}, {1, 3, 13, 1, 2}, {2, 3, 11, 3, 4},
            {2, 7, 0, 0, 2}, {3, 0, 21, 0, 3}, {3, 5, 0, 0, 0}, {4, 0, -1, 0, 1}, {4, 4, 14, 3, 4},
            {4, 7, -2, 0, 1},
        };
        for (int cup = 0; cup < 5; cup++) {
            uint8_t table[kCupTableBytes];
            // Cup tables run from 72 to 81, two per cup with the round as the low step: cup 4 in
            // the second round is 72 + 8 + 1 = 81.
            const int32_t n = 72 + 2 * cup + round;
            ASSERT_EQ(enh_glc_cup_table_make(n, table, Load, &s), 1);
            EXPECT_EQ(table[0], 8);
            EXPECT_EQ(table[1] | table[2] | table[3], 0);
            // The slot after the eighth record, from byte 1220, is filled with 0xFF. The buffer
            // starts uninitialised, so the maker must write these bytes itself.
            for (int b = 0; b < 152; b++) ASSERT_EQ(table[4 + 8 * 152 + b], 0xFF) << n;
            for (const Case& c : cases) {
                if (c.cup != cup) continue;
                const uint8_t* record = table + 4 + 152 * c.trainer;
                // Starts as zeros, which is already the expected record for the cases with room 0.
                uint8_t expected[152] = {};
                if (c.room > 0) {
                    const Bytes& source = s.tables[c.room + (round != 0 ? 35 : 8)];
                    std::memcpy(expected, source.data() + 4 + 152 * c.row, 152);
                } else if (c.room < 0) {
                    // Maps the extras' room codes to record numbers: -1 becomes 0 and -2 becomes
                    // 1.
                    enh_extra_trainer_record(-c.room - 1, round, expected);
                }
                EXPECT_EQ(std::memcmp(record, expected, 152), 0) << "cup " << cup << " trainer " << c.trainer;
                // The query takes no table, so it answers from what the last making of this cup's
                // table left behind and has to follow it.
                EXPECT_EQ(enh_glc_cup_source_size(cup, c.trainer), c.size) << "cup " << cup << " trainer " << c.trainer;
            }
        }
    }
    uint8_t table[kCupTableBytes];
    // 71 and 82 lie just outside the cup tables. They must be refused before any loading, since
    // Load would dereference the null user pointer.
    EXPECT_EQ(enh_glc_cup_table_make(71, table, Load, nullptr), 0);
    EXPECT_EQ(enh_glc_cup_table_make(82, table, Load, nullptr), 0);
}

TEST_F(CupMode, TableChoiceRoomsAndStandingAsideForDebugBattles) {
    EXPECT_EQ(enh_glc_cup_table(0x300, 5, 0), 72);
    EXPECT_EQ(enh_glc_cup_table(0x305, 24, 1), 81);
    EXPECT_EQ(enh_glc_cup_table(0x300, 16, 1), 79);
    EXPECT_EQ(enh_glc_cup_table(0x400, 5, 0), -1);
    EXPECT_EQ(enh_glc_cup_table(0x300, 4, 0), -1);
    EXPECT_EQ(enh_glc_cup_room(1), 1);
    EXPECT_EQ(enh_glc_cup_room(6), 4);
    EXPECT_EQ(enh_glc_cup_room(20), 10);
    EXPECT_EQ(enh_glc_cup_room(12), 17);
    // Trainers 0 and 7 of cup 4 are the two extras, and each gets a stage of its own instead of
    // the 3 passed in.
    EXPECT_EQ(enh_glc_cup_stage(3, 24, 0), 28);
    EXPECT_EQ(enh_glc_cup_stage(3, 24, 7), 27);
    int32_t scene = 0, index = 0;
    EXPECT_EQ(enh_glc_cup_music(14, 7, &scene, &index), 1);
    // Folds both results into one number: 1800 is scene 18, index 0, and 1710 below is scene 17,
    // index 10.
    EXPECT_EQ(scene * 100 + index, 1800);
    EXPECT_EQ(enh_glc_cup_music(14, 0, &scene, &index), 1);
    EXPECT_EQ(scene * 100 + index, 1710);
    EXPECT_EQ(enh_glc_room_hidden(1, 14), 1);
    EXPECT_EQ(enh_glc_same_cup(16, 23), 1);
    EXPECT_EQ(enh_glc_same_cup(14, 24), 1);
    EXPECT_EQ(enh_glc_same_cup(13, 14), 0);
    EXPECT_EQ(enh_glc_next_cup_room(9), 11);
    EXPECT_EQ(enh_glc_next_cup_room(11), -1);
    int32_t table = 0, row = 0;
    EXPECT_EQ(enh_glc_memory_pair(14, 7, &table, &row), 1);
    EXPECT_EQ(table * 10 + row, 260);
    EXPECT_EQ(enh_glc_memory_pair(8, 4, &table, &row), 1);
    EXPECT_EQ(table * 10 + row, 130);

    // With a debug battle running, the same calls fall back to neutral answers: -1 for a table,
    // cup index or cleared cup, the value passed in for a room or stage, and 0 for the yes-or-no
    // queries.
    enh_debug_battle_running_flag = true;
    EXPECT_FALSE(enh_glc_cup_mode());
    EXPECT_EQ(enh_glc_cup_table(0x300, 5, 0), -1);
    EXPECT_EQ(enh_glc_cup_index(5), -1);
    EXPECT_EQ(enh_glc_cup_room(6), 6);
    EXPECT_EQ(enh_glc_cup_stage(3, 24, 0), 3);
    EXPECT_EQ(enh_glc_cup_music(14, 7, &scene, &index), 0);
    EXPECT_EQ(enh_glc_cup_cleared(5, 0), -1);
    EXPECT_EQ(enh_glc_room_hidden(1, 14), 0);
    EXPECT_EQ(enh_glc_same_cup(16, 23), 0);
    EXPECT_EQ(enh_glc_memory_pair(14, 7, &table, &row), 0);
    // The plain line-up queries answer as always.
    EXPECT_EQ(enh_glc_cup_home(3), 21);
    int32_t room = 0, size = 0;
    // The result tells the kind of trainer: 0 for an extra, with its negative room code, 1 for a
    // room's trainer, and -1 for a cup that does not exist.
    EXPECT_EQ(enh_glc_cup_trainer(4, 7, &room, &row, &size), 0);
    EXPECT_EQ(room, -2);
    EXPECT_EQ(enh_glc_cup_trainer(1, 3, &room, &row, &size), 1);
    EXPECT_EQ(room * 10 + row, 131);
    EXPECT_EQ(enh_glc_cup_trainer(5, 0, &room, &row, &size), -1);
    int32_t leaders[3] = {};
    EXPECT_EQ(enh_glc_cup_leaders(2, leaders), 3);
    // Packs the leaders' trainer numbers as digits: 3, 6 and 7.
    EXPECT_EQ(leaders[0] * 100 + leaders[1] * 10 + leaders[2], 367);
    EXPECT_EQ(enh_glc_cup_leaders(3, leaders), 0);
}

TEST_F(CupMode, ProgressFieldsFollowTheClearedCups) {
    struct Case {
        uint32_t word;
        uint16_t first, second, third;
        uint8_t flags;
        int four_open_clear_flags;
        int third_next;
    };
    // Bits 0-4 of the word mark cups 0-4 as cleared, and bits 8-15 carry the flag byte, shown with
    // 0x08 added: 0x52 becomes 0x5A. The word 0x00B has cup 3 without cup 2, so the second field
    // stays 0 and the third cup is still next.
    const Case cases[] = {
        {0x000, 3, 0, 0, 0x08, 0, 0},     {0x001, 31, 0, 0, 0x08, 0, 0},  {0x003, 255, 0, 0, 0x08, 0, 1},
        {0x007, 255, 0, 2, 0x08, 0, 0},   {0x00F, 255, 0xFF, 2, 0x08, 1, 0}, {0x01F, 255, 0xFF, 3, 0x08, 1, 0},
        {0x00B, 255, 0, 0, 0x08, 0, 1},   {0x5207, 255, 0, 2, 0x5A, 0, 0},
    };
    for (const Case& c : cases) {
        CVarSetInteger("gEnhancements.GlcCup.Round2", int32_t(c.word));
        uint16_t first = 0, second = 0, third = 0;
        uint8_t flags = 0;
        enh_glc_progress_fields(1, &first, &second, &third, &flags);
        EXPECT_EQ(first, c.first) << std::hex << c.word;
        EXPECT_EQ(second, c.second) << std::hex << c.word;
        EXPECT_EQ(third, c.third) << std::hex << c.word;
        EXPECT_EQ(flags, c.flags) << std::hex << c.word;
        EXPECT_EQ(enh_glc_four_cups_open(1, 0), c.four_open_clear_flags) << std::hex << c.word;
        // A second argument of 2 keeps the four cups closed even for words that open them with 0.
        EXPECT_EQ(enh_glc_four_cups_open(1, 2), 0);
        EXPECT_EQ(enh_glc_third_cup_next(1), c.third_next) << std::hex << c.word;
    }
    // The flag byte goes to bits 8-15; the low byte stays, the top half is cleared.
    CVarSetInteger("gEnhancements.GlcCup.Round1", int32_t(0x00FF0013));
    enh_glc_store_flag_byte(0, 0x41);
    EXPECT_EQ(enh_glc_cup_progress(0), 0x4113u);
    // Room 16 belongs to cup 3, so bit 3 joins the low byte: 0x13 becomes 0x1B, and the flag byte
    // 0x41 stays.
    EXPECT_EQ(enh_glc_cup_cleared(16, 0), 3);
    EXPECT_EQ(enh_glc_cup_progress(0), 0x411Bu);
    // This is the word of the last case in the loop above, so reordering the cases changes the
    // expected value.
    EXPECT_EQ(enh_glc_cup_progress(1), 0x5207u);  // the other round untouched
}

TEST_F(CupMode, ATestProgressIsNeverSaved) {
    SetEnv("PORT_GLC_CUP_PROGRESS", "3");
    uint16_t first = 0, second = 0, third = 0;
    uint8_t flags = 0;
    enh_glc_progress_fields(0, &first, &second, &third, &flags);
    // The same fields as for the word 0x007, so the switch's 3 acts as the first three cups
    // cleared.
    EXPECT_EQ(first, 255);
    EXPECT_EQ(third, 2);
    EXPECT_EQ(enh_glc_cup_cleared(5, 0), 0);
    enh_glc_store_flag_byte(0, 0x22);
    // SetUp stored 0 here. The default of -1 tells that stored 0 from a variable that has gone
    // missing.
    EXPECT_EQ(CVarGetInteger("gEnhancements.GlcCup.Round1", -1), 0);
}

TEST_F(CupMode, TheClearedCastleIsMarkedInTheRoundsRecord) {
    Testing::SaveHarness save;
    ASSERT_EQ(Save_OpenBank(3), 1);
    ASSERT_EQ(Save_WriteBank(3), 1);
    uint8_t record[24] = {};
    record[2] = 0x40;
    record[3] = 0x07;
    Settings_SetPlayerRecord(record, 1);
    enh_glc_castle_cleared(1);
    uint8_t after[24] = {};
    Settings_GetPlayerRecord(after, 1);
    // The mark is bit 0 of byte 2, added to what is there: 0x40 becomes 0x41, and byte 3 keeps its
    // value.
    EXPECT_EQ(after[2], 0x41);
    EXPECT_EQ(after[3], 0x07);
    Settings_GetPlayerRecord(after, 0);
    EXPECT_EQ(after[2], 0);

    // A failed write says so once; the mark stays for the next write.
    save.flash.fail_erases = 8;
    testing::internal::CaptureStderr();
    enh_glc_castle_cleared(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[enhancements]"), std::string::npos) << err;
    Settings_GetPlayerRecord(after, 0);
    EXPECT_EQ(after[2], 0x01);
    // Drops the remaining simulated failures so that the closing write can succeed.
    save.flash.fail_erases = 0;
    EXPECT_EQ(Save_WriteBank(3), 1);
}

TEST_F(CupMode, ExtraTrainerRecordsAndTheirTestSwitch) {
    uint8_t record[152];
    // Success is 0 here and a record number out of range gives 1, the reverse of the table maker's
    // result.
    ASSERT_EQ(enh_extra_trainer_record(1, 1, record), 0);
    const uint8_t head[8] = {200, 200, 175, 255, 6, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record, head, 8), 0);
    const uint8_t last[24] = {50, 134, 95, 0, 57, 74, 214, 156, 0, 128, 0xB4, 0, 0xB4, 0,
                              0xB4, 0, 0xB4, 0, 0xB4, 0, 0x1F, 0xFF, 0, 0};
    // Six members of 24 bytes follow the 8-byte head, 152 in all; the sixth starts at byte 128.
    EXPECT_EQ(std::memcmp(record + 8 + 5 * 24, last, 24), 0);
    ASSERT_EQ(enh_extra_trainer_record(0, 0, record), 0);
    const uint8_t first[24] = {50, 179, 78, 0, 87, 231, 129, 148, 0, 128, 0x82, 0, 0x82, 0,
                               0x82, 0, 0x82, 0, 0x82, 0, 0x75, 0x55, 0, 0};
    EXPECT_EQ(std::memcmp(record + 8, first, 24), 0);
    EXPECT_EQ(record[0] * 1000 + record[1] * 10 + record[3], 42170);
    EXPECT_EQ(enh_extra_trainer_record(2, 0, record), 1);

    struct Case {
        const char* value;
        int32_t table;
        uint8_t first_byte;  // row 0's class afterwards
        int32_t stage;       // of room 5's first match, game's 3
    };
    // The class changes only where the table is room 5's in the right round: 13 for tov, 40 for
    // murn. With table 14 murn leaves the row alone, yet the stage is still 27, because the stage
    // query looks at the switch and not at the table. An unknown name changes nothing.
    const Case cases[] = {
        {nullptr, 13, 9, 3}, {"tov", 13, 42, 28}, {"murn", 40, 200, 27}, {"murn", 14, 9, 27}, {"bob", 13, 9, 3},
    };
    for (const Case& c : cases) {
        SetEnv("PORT_GLC_EXTRA_TRAINER", c.value);
        Bytes table = SynthCart::TrainerTable({SynthCart::TrainerRow{9, 1, 0, 0, {}}});
        enh_extra_trainer_test_table(table.data(), c.table);
        // Byte 4 is the first byte of row 0, just past the count; it stays 9 when the row is not
        // replaced.
        EXPECT_EQ(table[4], c.first_byte) << (c.value ? c.value : "(none)");
        EXPECT_EQ(enh_extra_trainer_test_stage(3, 5, 0), c.stage);
        EXPECT_EQ(enh_extra_trainer_test_stage(3, 5, 1), 3);
    }
    enh_extra_stage_note(28);
    // Taking the note also clears it, so a second take finds nothing.
    EXPECT_EQ(enh_extra_stage_take(), 1);
    EXPECT_EQ(enh_extra_stage_take(), 0);
}

}  // namespace
