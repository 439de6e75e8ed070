// The battle's presentation not built yet: a HUD that keeps, per element, the last value, side, sub-index and flags the battle gave it, so
// that what the battle reads back (a refusal's reason, the give-up cursor, the clocks, whether an
// element is hidden) is what it set.
#include <cstring>

#include "fragments/battle/battle_records.h"
#include "pending/pending.h"

namespace {

struct HudElement {
    uint32_t flags;  // bit 0 hidden
    uint32_t value;
    int32_t side;
    int32_t sub;
};

constexpr int32_t kHudTypes = 30;
constexpr int32_t kHudSubs = 32;
HudElement gHud[kHudTypes][2][kHudSubs];

HudElement* Element(int32_t type, int32_t side, int32_t index) {
    if (type < 0 || type >= kHudTypes || index < 0 || index >= kHudSubs) return nullptr;
    return &gHud[type][side & 1][index];
}

}  // namespace

void beam_predict_set_phase(uint32_t, uint32_t) {}

void BattleHud_Init(int32_t) {
    for (auto& type : gHud) {
        for (auto& side : type) {
            for (HudElement& element : side) element = HudElement{1, 0, 0, 0};
        }
    }
}

void BattleHud_ApplyToElement(int32_t type, int32_t side, int32_t index, int32_t command, int32_t value) {
    HudElement* element = Element(type, side, index);
    if (element == nullptr) return;
    switch (command) {
        case 4: element->flags |= uint32_t(value); break;
        case 5: element->flags &= ~uint32_t(value); break;
        case 6: element->side = value; break;
        case 7: element->value = uint32_t(value); break;
        case 8: element->sub = value; break;
        case 10: case 13: element->flags &= ~8u; break;
        case 11: case 12: element->flags |= 8u; break;
        default: break;
    }
}

uint32_t BattleHud_GetElementValue(int32_t type, int32_t side, int32_t index) {
    const HudElement* element = Element(type, side, index);
    return element != nullptr ? element->value : 0;
}

bool BattleHud_TestElementFlag(int32_t type, int32_t side, int32_t index, int32_t flag) {
    const HudElement* element = Element(type, side, index);
    return element != nullptr && (element->flags & uint32_t(flag)) != 0;
}

void BattleHud_UpdateFrame() {
    BattleInput_SetEnabled(0, 1);
    BattleInput_SetEnabled(1, 1);
}

void BattleHud_Draw(int32_t) {}
void BattleHud_DrawEnd() {}
void BattleHud_LoadEndSprites() {}
int32_t BattleHud_GetPartyPage(int32_t) { return 0; }
