// What the system's tools read and set of the battle presentation through game_services(): the
// acting side and move of the played record, and the effect clock (the scene's frame counter) with
// the fighters' clock words.
#include "fragments/battle/effects/scene/battle_fx_services.h"

#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/scene_draw.h"
#include "host/runtime/game_services.h"

namespace {

int ActingSide() { return gBattleScene.record != nullptr && gBattleScene.record->actor != 0 ? 1 : 0; }

bool HasMove() { return gBattleScene.record != nullptr && gBattleScene.record->moveId != 0; }

uint32_t CurrentMove() { return gBattleScene.record != nullptr ? gBattleScene.record->moveId : 0; }

uint16_t EffectClock() { return gGameFrameNumber; }

void SetEffectClock(uint16_t value) { gGameFrameNumber = value; }

void SetFighterClocks(uint32_t value) { BattleFx_SetFighterClocks(value); }

}  // namespace

void BattleFx_SetFighterClocks(uint32_t value) {
    if (gBattleScene.built == 0) return;
    for (BattleFxFighter& fighter : gBattleScene.fighters) {
        fighter.model.anim.tick = int16_t(value - 1);
        fighter.model.tex_anim.tick = int16_t(value - 1);
    }
}

void BattleFx_InstallServices() {
    GameServices services = game_services();
    services.battle_acting_side = ActingSide;
    services.battle_has_move = HasMove;
    services.battle_current_move = CurrentMove;
    services.effect_clock = EffectClock;
    services.set_effect_clock = SetEffectClock;
    services.battlefx_set_effect_clock = SetFighterClocks;
    game_services_set(services);
}
