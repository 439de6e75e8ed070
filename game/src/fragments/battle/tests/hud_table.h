// The HUD's data as the battle overlay's image holds it, for tests: the element table's slots
// (type, side, sub in slot order, everything else 0) and writers of the layout tables and the
// style block (big-endian 16-bit entries and bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "fragments/battle/battle_hud_elements.h"
#include "game_link.h"

namespace HudTesting {

struct Slot {
    uint8_t type, side, sub;
};
inline constexpr Slot kSlots[kHudElementCount] = {
    {0, 0, 0},  {1, 0, 0},  {2, 0, 0},  {2, 1, 0},  {1, 1, 0},  {0, 1, 0},  {3, 0, 0},  {3, 1, 0},
    {4, 0, 0},  {4, 1, 0},  {5, 0, 0},  {5, 1, 0},  {6, 0, 0},  {6, 1, 0},  {7, 0, 0},  {7, 1, 0},
    {8, 0, 0},  {8, 1, 0},  {9, 0, 0},  {9, 1, 0},  {10, 0, 0}, {10, 1, 0}, {11, 0, 0}, {11, 1, 0},
    {11, 0, 1}, {11, 1, 1}, {12, 0, 0}, {12, 1, 0}, {13, 0, 0}, {13, 1, 0}, {14, 0, 0}, {14, 1, 0},
    {15, 0, 0}, {15, 1, 0}, {16, 0, 0}, {17, 0, 0}, {18, 0, 0}, {19, 0, 0}, {19, 1, 0}, {20, 0, 0},
    {20, 1, 0}, {21, 0, 0}, {22, 0, 0}, {22, 1, 0}, {23, 0, 0}, {24, 0, 0}, {25, 0, 0}, {26, 0, 0},
    {27, 0, 0}, {29, 0, 0}, {28, 0, 0}, {28, 1, 0}};

// The lifted table.
inline void FillSlots() {
    std::memset(gBattleHudElements, 0, sizeof(gBattleHudElements));
    for (int i = 0; i < kHudElementCount; i++) {
        gBattleHudElements[i].type = kSlots[i].type;
        gBattleHudElements[i].side = kSlots[i].side;
        gBattleHudElements[i].sub = kSlots[i].sub;
    }
}

// The table's bytes in an overlay image linked at `link` (40 bytes a slot from 0x84186188).
inline void PutSlots(std::vector<uint8_t>& image, uint32_t link) {
    const uint32_t table = 0x84186188 - link;
    for (int i = 0; i < kHudElementCount; i++) {
        image.at(table + 40 * i) = kSlots[i].type;
        image.at(table + 40 * i + 1) = kSlots[i].side;
        image.at(table + 40 * i + 2) = kSlots[i].sub;
    }
}

constexpr uint32_t kLayoutBase = 0x84186BA0;
constexpr uint32_t kStyleBase = 0x84186F00;

inline void ClearLayout() { std::memset(gBattleHudLayout, 0, sizeof(gBattleHudLayout)); }

// Entry `index` of the 16-bit table at console address `table`.
inline void Put(uint32_t table, int16_t value, int index = 0) {
    const uint32_t at = table - kLayoutBase + 2 * uint32_t(index);
    gBattleHudLayout[at] = uint8_t(uint16_t(value) >> 8);
    gBattleHudLayout[at + 1] = uint8_t(value);
}
// A two-entry table indexed by side.
inline void PutSides(uint32_t table, int16_t side0, int16_t side1) {
    Put(table, side0, 0);
    Put(table, side1, 1);
}
inline void Style(int offset, uint8_t value) { gBattleHudLayout[kStyleBase - kLayoutBase + offset] = value; }
inline void StyleColour(int offset, uint8_t r, uint8_t g, uint8_t b) {
    Style(offset, r);
    Style(offset + 1, g);
    Style(offset + 2, b);
}

inline int SlotOf(const BattleHudElement* e) { return e != nullptr ? int(e - gBattleHudElements) : -1; }

}  // namespace HudTesting
