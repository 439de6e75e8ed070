/*
 * Hands the battle reader direct views of the running battle. The team, fighter, member and HUD
 * functions share one guard, Bound, and read gBattle, while the portrait values come from
 * gBattleScene and depend on its built flag instead. Pointers lead into the game's own records, so
 * nothing is copied and the caller must not free them.
 */
#include "enhancements/reader/reader_battle_view.h"

#include "enhancements/reader/card_portraits.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/turn/turn_order.h"
#include "game_link.h"

namespace {

// The setup pointer stands for a battle being there; the side check keeps the array indexes in
// range.
bool Bound(int32_t side) {
    return side >= 0 && side <= 1 && gBattle.setup != nullptr;
}

}  // namespace

uint8_t* reader_view_setup() {
    return reinterpret_cast<uint8_t*>(gBattle.setup);
}

uint8_t* reader_view_team(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.team[side]) : nullptr;
}

uint8_t* reader_view_fighter(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.fighter[side]) : nullptr;
}

uint8_t* reader_view_member(int32_t side) {
    return Bound(side) ? reinterpret_cast<uint8_t*>(gBattle.member[side]) : nullptr;
}

bool reader_view_hud(int32_t side, float* hp, uint16_t* status) {
    if (!Bound(side)) return false;
    *hp = gBattle.card[side].hp;
    *status = gBattle.card[side].status;
    return true;
}

bool reader_view_priorities_differ() {
    return gBattle.member[0] != nullptr && gBattle.member[1] != nullptr && Battle_ComparePriority() != 0;
}

bool reader_view_demo() {
    return gBattle.demoFlag != 0 || (gBattle.setup != nullptr && gBattle.setup->demoFlag != 0);
}

// The array needs room for kCardViewValues entries. On false nothing is written, and value 0 is
// never touched.
bool reader_view_portrait(int32_t side, int16_t* values) {
    if (side < 0 || side > 1 || gBattleScene.built == 0) return false;
    const BattleFxFighter& f = gBattleScene.fighters[side];
    values[kViewSpecies] = f.shownModel;
    values[kViewAnimation] = f.model.anim.id;
    // The presentation names no fainting animation of its own: the fighter sinks away hidden.
    values[kViewFaint] = -1;
    values[kViewFaintEyes] = -1;
    values[kViewFaintEyesAt] = 0;
    // The frozen pose is the entrance's last pose (row 254), held at frame 0 by the listed species.
    const uint8_t* row = f.speciesRecord != nullptr ? f.speciesRecord + 254 * kSpeciesRecordRowSize : nullptr;
    values[kViewFrozen] = row != nullptr ? row[0] : -1;
    // The signed cast turns a byte of 255 into -1, no eye track; the animation byte above stays
    // unsigned.
    values[kViewFrozenEyes] = row != nullptr ? int8_t(row[1]) : -1;
    values[kViewFrozenFrame] =
        BattleFx_ListHasValue(f.shownModel, BattleFxBlinkListF, int32_t(sizeof BattleFxBlinkListF)) != 0 ? 0 : 6;
    // A motion type of 255 means no action is running, so both action values become -1.
    const bool acting = f.motionType != 255;
    values[kViewAction] = acting ? f.motionAnim : -1;
    values[kViewActionEyes] = acting ? f.motionTexAnim : -1;
    return true;
}
