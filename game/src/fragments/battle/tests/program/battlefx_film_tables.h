// Big-endian writers for the overlay's tables, and the camera tables of a filmed move and hit:
// program 0 (both fighters shown and the attack placement, the following shot, the split top and
// bottom), program 1 (the same without the split), group 40 holding presets 10-15, and presets
// 10-20 with opening and follow orbits a quarter turn to the front of the facing, three body
// heights away, easing in. Shared by the camera tests and the battle picture program.
#pragma once

#include <cstdint>
#include <cstring>

#include "game_link.h"

namespace BattleFxTables {

inline void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (24 - 8 * i));
}
inline void PutBeFloat(uint8_t* p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutBe32(p, v);
}

// The handlers' console addresses.
constexpr uint32_t kBothAttack = 0x841104E4;
constexpr uint32_t kFollowShot = 0x84110718;
constexpr uint32_t kNarrowSplit = 0x8410F8AC;

inline void WriteFilmTables() {
    std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
    std::memset(BattleCamPresetTable, 0, sizeof BattleCamPresetTable);
    const uint32_t move[7] = {kBothAttack, kFollowShot, kNarrowSplit, 0, 0, 0, 0};
    const uint32_t hit[7] = {kBothAttack, kFollowShot, 0, 0, 0, 0, 0};
    for (int i = 0; i < 7; i++) {
        PutBe32(&BattleCamProgramTable[4 * i], move[i]);
        PutBe32(&BattleCamProgramTable[28 + 4 * i], hit[i]);
    }
    for (int n = 0; n < 6; n++) PutBe16(&BattleCamPresetGroups[2 * n], uint16_t(10 + n));
    for (int preset = 10; preset <= 20; preset++) {
        uint8_t* row = &BattleCamPresetTable[preset * 28];
        PutBe16(row + 0, 0x0600);
        PutBe16(row + 2, 0xE000);
        PutBeFloat(row + 4, 3.0f);
        PutBe16(row + 8, 0x0600);
        PutBe16(row + 10, 0xE000);
        PutBeFloat(row + 12, 3.0f);
        PutBeFloat(row + 20, 0.2f);
        PutBeFloat(row + 24, 0.05f);
    }
}

}  // namespace BattleFxTables
