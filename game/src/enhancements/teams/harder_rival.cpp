/*
 * Fills a three-member opponent row up to six by writing fixed records straight into the loaded
 * table's bytes. harder_rival_apply checks table, mode and setting, picks a set by round and
 * builds the records behind the row's own three. The count is raised last, and that new count is
 * what makes a repeat call return 0.
 */
#include "enhancements/teams/harder_rival.h"

#include <cstdio>
#include <cstring>

#include "host/enhancements/EnhancementSettings.h"

namespace {

struct RivalMember {
    uint8_t species;
    uint8_t item;
    uint8_t moves[4];
    uint8_t friendship;
    uint16_t stat_exp[5];
    uint16_t dv;
};

constexpr RivalMember kAdded[2][3] = {
    {{94, 152, {153, 66, 247, 92}, 252, {50000, 50000, 50000, 65535, 50000}, 0x6777},
     {251, 117, {202, 94, 246, 219}, 252, {50000, 50000, 50000, 65535, 50000}, 0x6777},
     {82, 108, {85, 86, 237, 97}, 252, {50000, 50000, 50000, 65535, 50000}, 0x7D77}},
    {{151, 140, {14, 66, 89, 153}, 255, {65535, 65535, 65535, 65535, 65535}, 0xFFFF},
     {143, 170, {214, 156, 174, 34}, 255, {65535, 65535, 65535, 65535, 65535}, 0xFFFF},
     {248, 102, {237, 89, 242, 157}, 255, {65535, 65535, 65535, 65535, 65535}, 0xDDFF}},
};

// The table holds halfwords high byte first whatever the host's order: 50000 (0xC350) is stored as
// C3 50.
void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

int32_t harder_rival_apply(void* table, uint16_t mode, int32_t second_round) {
    auto* t = static_cast<uint8_t*>(table);
    if (t == nullptr || mode < 0x600 || mode > 0x6FF || enh_harder_rival_enabled() == 0 || t[0] == 0) {
        return 0;
    }
    uint8_t* trainer = t + 4;
    // The new records go to fixed slots 3 to 5, so any other count would leave a gap or overwrite
    // members.
    if (trainer[4] != 3) {
        if (enh_log_enabled() != 0) {
            std::fprintf(stderr, "[enh] harder rival: row has %d Vintari, left alone\n", trainer[4]);
        }
        return 0;
    }
    const int round = second_round != 0 ? 1 : 0;
    for (int i = 0; i < 3; i++) {
        const RivalMember& m = kAdded[round][i];
        // Records start 8 bytes in and take 24 each: i = 0 lands at trainer + 80, i = 2 ends at
        // trainer + 152.
        uint8_t* c = trainer + 8 + 24 * (3 + i);
        std::memset(c, 0, 24);
        c[0] = 100;
        c[1] = m.species;
        c[2] = m.item;
        std::memcpy(c + 4, m.moves, 4);
        // The game's member reader takes friendship from byte 9 (byte 8 stays 0), as the castle's
        // own rows and the extra trainers have it.
        c[9] = m.friendship;
        for (int s = 0; s < 5; s++) PutBe16(c + 10 + 2 * s, m.stat_exp[s]);
        PutBe16(c + 20, m.dv);
    }
    trainer[4] = 6;
    if (enh_log_enabled() != 0) {
        std::fprintf(stderr, "[enh] harder rival: round %d, added species %d %d %d\n", round + 1,
                     kAdded[round][0].species, kAdded[round][1].species, kAdded[round][2].species);
    }
    return 1;
}
