/*
 * Builds complete trainer records for two extra trainers from a constant table holding a team for
 * each round, and gives the stage each one fights on. An environment switch can put one of them in
 * the first castle room for testing, where the table hook and the stage hook consult the same
 * switch so that trainer and stage agree. Separately, a one-shot flag carries the news of a stage
 * 28 battle from the code that picks the stage to the code that reads it.
 */
#include "enhancements/castle/glc_extra.h"

#include <cstdio>
#include <cstring>

#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/rt_env.h"

namespace {

struct ExtraMember {
    uint8_t species;
    uint8_t item;
    uint8_t moves[4];
    uint16_t dv;
};

// One trainer with both rounds' data; look, stat_exp and members are all indexed by round, 0 or 1.
struct ExtraTrainer {
    uint8_t trainer_class;  // 1-based
    uint8_t name;           // 1-based
    uint8_t text_group;
    uint8_t look[2];        // appearance byte of each round
    uint16_t stat_exp[2];
    ExtraMember members[2][6];
};

constexpr ExtraTrainer kExtras[2] = {
    {42, 17, 0, {2, 2}, {0x8200, 0xB400},
     {{{179, 78, {87, 231, 129, 148}, 0x7555},
       {155, 84, {172, 15, 205, 108}, 0x1555},
       {152, 80, {202, 33, 189, 115}, 0x1555},
       {246, 139, {89, 44, 201, 43}, 0x7555},
       {216, 83, {163, 205, 111, 43}, 0x7555},
       {223, 79, {61, 60, 168, 111}, 0x7555}},
      {{181, 108, {87, 231, 178, 240}, 0x7A9A},
       {232, 76, {89, 229, 175, 174}, 0x7A9A},
       {241, 104, {23, 7, 205, 111}, 0x7A9A},
       {227, 143, {211, 19, 129, 28}, 0x7A9A},
       {229, 102, {53, 44, 123, 46}, 0x7A9A},
       {224, 95, {190, 62, 60, 63}, 0x7A9A}}}},
    {200, 200, 255, {175, 175}, {0x8200, 0xB400},
     {{{235, 73, {147, 97, 226, 191}, 0xFFFF},
       {212, 78, {237, 97, 226, 14}, 0xDDFF},
       {143, 146, {38, 89, 187, 182}, 0xFFFF},
       {105, 118, {89, 157, 126, 237}, 0xDDFF},
       {135, 174, {97, 87, 237, 226}, 0xEDFF},
       {68, 109, {238, 157, 96, 237}, 0xDDFF}},
      {{145, 82, {87, 237, 214, 156}, 0xBDFF},
       {143, 146, {38, 89, 174, 156}, 0xFFFF},
       {91, 109, {57, 58, 92, 153}, 0xFFFF},
       {103, 3, {79, 94, 202, 153}, 0xFFFF},
       {208, 174, {89, 174, 46, 153}, 0xFFFF},
       {134, 95, {57, 74, 214, 156}, 0x1FFF}}}},
};

// Set or cleared by each enh_extra_stage_note call and cleared again when read by
// enh_extra_stage_take.
bool g_final_stage = false;

// Stores the high byte first whatever the host's byte order: 0x8200 becomes 0x82, 0x00.
void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

int32_t enh_extra_trainer_record(int32_t extra, int32_t second_round, uint8_t* record) {
    if (extra < 0 || extra > 1 || record == nullptr) {
        return 1;
    }
    const ExtraTrainer& t = kExtras[extra];
    const int round = second_round != 0 ? 1 : 0;
    // Bytes not assigned below stay zero, whatever the buffer held before.
    std::memset(record, 0, kTrainerRecordBytes);
    record[0] = t.trainer_class;
    record[1] = t.name;
    record[2] = t.look[round];
    record[3] = t.text_group;
    record[4] = 6;
    for (int i = 0; i < 6; i++) {
        const ExtraMember& m = t.members[round][i];
        // Members are 24 bytes each after an 8-byte header; the sixth starts at 8 + 5 * 24 = 128
        // and ends exactly at the record's 152 bytes.
        uint8_t* c = record + 8 + 24 * i;
        c[0] = 50;
        c[1] = m.species;
        c[2] = m.item;
        std::memcpy(c + 4, m.moves, 4);
        c[9] = 128;
        // The same value fills five consecutive words, bytes 10 to 19 of the member, and the dv
        // word follows at 20.
        for (int s = 0; s < 5; s++) PutBe16(c + 10 + 2 * s, t.stat_exp[round]);
        PutBe16(c + 20, m.dv);
    }
    return 0;
}

int32_t enh_extra_trainer_stage(int32_t extra) {
    return extra == 0 ? 28 : extra == 1 ? 27 : -1;
}

// The comparison is exact and case-sensitive, and the variable is read again on each call.
int32_t enh_extra_trainer_test_choice() {
    const char* text = rt_env_raw("PORT_GLC_EXTRA_TRAINER");
    if (text == nullptr) return -1;
    if (std::strcmp(text, "tov") == 0) return 0;
    if (std::strcmp(text, "murn") == 0) return 1;
    return -1;
}

int32_t enh_extra_trainer_test_table(void* table, int32_t n) {
    const int32_t extra = enh_extra_trainer_test_choice();
    auto* t = static_cast<uint8_t*>(table);
    // Tables 13 and 40 are room 5's for the two rounds (5 + 8 and 5 + 35). The count byte is the
    // only size check here, so a non-empty table must really hold its first record, 156 bytes with
    // the header.
    if (extra < 0 || t == nullptr || (n != 13 && n != 40) || t[0] == 0) {
        return 0;
    }
    enh_extra_trainer_record(extra, n == 40, t + 4);
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] glc extra trainers: test: table %d row 0 is now %s\n", n,
                     extra == 0 ? "TOV" : "MURN");
    }
    return 1;
}

int32_t enh_extra_trainer_test_stage(int32_t stage, int32_t room, int32_t match) {
    const int32_t extra = enh_extra_trainer_test_choice();
    // Match 0 of room 5 is the row that enh_extra_trainer_test_table replaces, so the stage
    // changes for that match alone.
    return extra >= 0 && room == 5 && match == 0 ? enh_extra_trainer_stage(extra) : stage;
}

void enh_extra_stage_note(int32_t stage) {
    g_final_stage = stage == 28;
}

// Reading clears the flag, so a second call without a new note returns 0.
int32_t enh_extra_stage_take() {
    const bool was = g_final_stage;
    g_final_stage = false;
    return was ? 1 : 0;
}
