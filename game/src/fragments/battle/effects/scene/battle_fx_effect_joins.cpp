// The presentation's services to the effect objects under the names the objects call: the fighter
// model of a side, a model's size (its fighter's scale percent) and part value (the anchor scale
// of a context), the scene tint as the screen colour and the foe's icon image. Objects that are
// no fighter's model keep the neutral answers (100 %, part value 0, no picture). Alone in this
// file so that a test's recording fakes of these names take their place.
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "pending/pending.h"

// None before the scene is built.
ModelObject* BattleFx_GetFighterModel(int32_t side) {
    return gBattleScene.built != 0 ? &Battle_GetFighter(uint8_t(side != 0 ? 1 : 0))->model : nullptr;
}

const uint32_t* BattleFx_SetScreenColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    static uint32_t colour[4];
    BattleFx_SetSceneTint(r, g, b, a);
    colour[0] = uint32_t(r), colour[1] = uint32_t(g), colour[2] = uint32_t(b), colour[3] = uint32_t(a);
    return colour;
}

int32_t BattleFx_GetModelSize(const ModelObject* model) {
    BattleFxFighter* fighter = BattleFx_FighterOfModel(model);
    return fighter != nullptr ? BattleFx_GetScalePercent(fighter) : 100;
}

int32_t BattleFx_GetModelPartValue(const ModelObject* model, int32_t index) {
    BattleFxFighter* fighter = BattleFx_FighterOfModel(model);
    return fighter != nullptr ? BattleFx_GetContextScale(fighter, index) : 0;
}

const void* BattleFx_GetFoePicture(const ModelObject* model) { return BattleFx_GetFoeIconImage(model); }
