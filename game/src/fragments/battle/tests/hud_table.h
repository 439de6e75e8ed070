// The HUD's data as the battle overlay's image holds it, for tests: the element table's slots
// (hud_slots.h) and writers of the layout tables and the style block (big-endian 16-bit entries
// and bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/tests/hud_slots.h"
#include "game_link.h"

namespace HudTesting {

static_assert(kSlotCount == kHudElementCount);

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
