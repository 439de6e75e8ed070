// The step routines that action rows are built from: an action's begin, the effect and sound
// stops, the blink tests and texture-animation steps, the animation starts.
#include <cstdint>

#include "fragments/battle/battle_fx_actions.h"
#include "fragments/battle/battle_fx_fighters.h"
#include "fragments/battle/battle_trace.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Small steps that an action is put together from, each acting on a fighter or its model and
// returning at once. BattleFx_StepBeginAction clears what the previous action left, the stop steps
// end effects, and the start steps set a body or texture animation going. The tests answer 1 or 0,
// so a caller can ask whether a model blinks at all before starting a blink, and then poll
// BattleFx_BlinkDone. Starting a blink does nothing while bit 0 of the texture animation's pause
// field is set, which is what this test reads.
bool Locked(const BattleFxFighter* fighter) { return (fighter->model.tex_anim.pause & 1) != 0; }

bool HasBlinks(ModelObject* model) {
    const auto* descriptor = static_cast<const ModelDescriptor*>(Obj3D_GetModelInfo(model, 0));
    return descriptor != nullptr && descriptor->tex_anim_count != 0;
}

bool InList(const uint8_t* list, int32_t length, int32_t species) {
    return BattleFx_ListHasValue(species, list, length) != 0;
}

// While the decoy is shown its model comes from the scene's shared loader, so animations must be
// loaded through that one and not the fighter's own.
ModelLoader* LoaderFor(BattleFxFighter* fighter) {
    return fighter->shownModel == kDecoyModel ? gBattleScene.decoyLoader : fighter->loader;
}

}  // namespace

// Run this before the action's other steps, since it resets the frame count, turn delay and motion
// type and switches both echoes off. The trace is told 1 for the near side and 2 for the
// opponent's.
void BattleFx_StepBeginAction(BattleFxFighter* fighter) {
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.visualActor != nullptr) trace.visualActor(Battle_IsOpponentSide(fighter) == 0 ? 1 : 2);
    fighter->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    fighter->model.node.option &= uint8_t(~0x02);
    fighter->motionType = 255;
    fighter->echoA.node.flags &= uint8_t(~kNodeActive);
    fighter->echoB.node.flags &= uint8_t(~kNodeActive);
}

// The fighter is ignored in all three stop steps; the effects are ended as a whole, not per
// fighter.
void BattleFx_StepStopEffects(BattleFxFighter*) { BattleFx_EndEffects(1); }

void BattleFx_StepStopEffectsAndSound(BattleFxFighter*) {
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
}

void BattleFx_StepStopEffectsQuiet(BattleFxFighter*) { BattleFx_EndEffects(0); }

// Answers 1 when the model has no texture animations or its species is among the 18 of list A.
// BattleFx_HasNoBlinkB does the same for a bare model with list B.
int32_t BattleFx_HasNoBlinkA(BattleFxFighter* fighter) {
    return !HasBlinks(&fighter->model) || InList(BattleFxBlinkListA, 18, fighter->model.model) ? 1 : 0;
}

int32_t BattleFx_HasNoBlinkB(ModelObject* model) {
    return !HasBlinks(model) || InList(BattleFxBlinkListB, 18, model->model) ? 1 : 0;
}

// Without a loader the request is dropped and the model keeps its present animation.
void BattleFx_StartAnimation(BattleFxFighter* fighter, int32_t animation) {
    ModelLoader* loader = LoaderFor(fighter);
    if (loader != nullptr) Obj3D_LoadAnimation(loader, &fighter->model, animation);
}

void BattleFx_StartBlink(BattleFxFighter* fighter, int32_t n) {
    if (!Locked(fighter)) Obj3D_SetTexAnim(&fighter->model, n);
}

// A model with no texture animation counts as done, so waiting on it ends at once. The null test
// comes first so that TexAnim_IsAtLast is asked only when there is a header.
int32_t BattleFx_BlinkDone(ModelObject* model) {
    return model->tex_anim.header == nullptr || TexAnim_IsAtLast(model) ? 1 : 0;
}

void BattleFx_PauseBlink(ModelObject* model) { TexAnim_Pause(model); }
