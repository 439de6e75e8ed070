// The step routines that action rows are built from: an action's begin, the effect and sound
// stops, the blink tests and texture-animation steps, the animation starts.
//
// Also the rows started at a frame or at a loop's end, and the entrance and row-261 steps.
#include <cstdint>

#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// While bit 0 of pause is set, the helpers that start a texture animation skip that part; a row
// still starts its model animation.
bool Locked(const BattleFxFighter* fighter) { return (fighter->model.tex_anim.pause & 1) != 0; }

// A model without a descriptor counts as having no blinks, so callers need no null test of their
// own.
bool HasBlinks(ModelObject* model) {
    const auto* descriptor = static_cast<const ModelDescriptor*>(Obj3D_GetModelInfo(model, 0));
    return descriptor != nullptr && descriptor->tex_anim_count != 0;
}

bool InList(const uint8_t* list, int32_t length, int32_t species) {
    return BattleFx_ListHasValue(species, list, length) != 0;
}

// While the decoy is shown, animations must come from the decoy's loader, not the fighter's own.
// The result may be null, which BattleFx_StartAnimation tests.
ModelLoader* LoaderFor(BattleFxFighter* fighter) {
    return fighter->shownModel == kDecoyModel ? gBattleScene.decoyLoader : fighter->loader;
}

}  // namespace

// Clears what the previous action left behind: the frame counter, the turn delay and both echoes.
// The trace hook, when set, gets 1 for the player's side and 2 for the opponent's.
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

void BattleFx_StepStopEffects(BattleFxFighter*) { BattleFx_EndEffects(1); }

void BattleFx_StepStopEffectsAndSound(BattleFxFighter*) {
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
}

void BattleFx_StepStopEffectsQuiet(BattleFxFighter*) { BattleFx_EndEffects(0); }

// The answer is negative: 1 means no usable blink, either because the model has none or because
// its species is in list A. The length 18 is passed by hand and must fit the table.
int32_t BattleFx_HasNoBlinkA(BattleFxFighter* fighter) {
    return !HasBlinks(&fighter->model) || InList(BattleFxBlinkListA, 18, fighter->model.model) ? 1 : 0;
}

// Uses list B, the list MayFrameBlink also tests, so a species in list A alone can still have its
// texture frame set.
int32_t BattleFx_HasNoBlinkB(ModelObject* model) {
    return !HasBlinks(model) || InList(BattleFxBlinkListB, 18, model->model) ? 1 : 0;
}

// Without a loader nothing is loaded and the model keeps its present animation.
void BattleFx_StartAnimation(BattleFxFighter* fighter, int32_t animation) {
    ModelLoader* loader = LoaderFor(fighter);
    if (loader != nullptr) Obj3D_LoadAnimation(loader, &fighter->model, animation);
}

void BattleFx_StartBlink(BattleFxFighter* fighter, int32_t n) {
    if (!Locked(fighter)) Obj3D_SetTexAnim(&fighter->model, n);
}

// A model without a texture animation counts as done, so a step waiting for the blink's end is not
// held up by it.
int32_t BattleFx_BlinkDone(ModelObject* model) {
    return model->tex_anim.header == nullptr || TexAnim_IsAtLast(model) ? 1 : 0;
}

void BattleFx_PauseBlink(ModelObject* model) { TexAnim_Pause(model); }

namespace {

// Byte 0 of a row is the model animation and byte 1 the texture animation. The row number is not
// range-checked; null comes back only when the fighter has no record.
const uint8_t* Row(BattleFxFighter* fighter, int32_t row) {
    return fighter->speciesRecord != nullptr ? fighter->speciesRecord + row * kSpeciesRecordRowSize : nullptr;
}

bool MayFrameBlink(BattleFxFighter* fighter) {
    return !Locked(fighter) && HasBlinks(&fighter->model) && !InList(BattleFxBlinkListB, 18, fighter->model.model);
}

// Frames count from 0, so a count of 8 sets frame 7. A count of 0 leaves the frame alone instead
// of setting -1.
void BlinkToLast(BattleFxFighter* fighter) {
    if (!MayFrameBlink(fighter) || fighter->model.tex_anim.header == nullptr) return;
    const int32_t count = int32_t(anim_frame_count(fighter->model.tex_anim.header));
    if (count > 0) TexAnim_SetFrame(&fighter->model, count - 1);
}

// The row's animation, and its texture animation unless locked (the byte signed or unsigned).
void StartRowAnimation(BattleFxFighter* fighter, int32_t row, bool withBlink, bool blinkUnsigned) {
    const uint8_t* bytes = Row(fighter, row);
    if (bytes == nullptr) return;
    BattleFx_StartAnimation(fighter, bytes[0]);
    // Signedness matters from 0x80 up: a byte of 0xFF starts texture animation 255 when read
    // unsigned and -1 when signed.
    if (withBlink && !Locked(fighter)) Obj3D_SetTexAnim(&fighter->model, blinkUnsigned ? bytes[1] : int8_t(bytes[1]));
}

}  // namespace

// Call this after starting the animation, since the cry is chosen with the model's current
// animation id. The fourth argument tells whether the model is off the ground.
void BattleFx_CryAndFrame(BattleFxFighter* fighter, int32_t frame) {
    ModelObject& model = fighter->model;
    Cry_Play(Battle_IsOpponentSide(fighter), model.model, model.anim.id, model.position.y != 0.0f ? 1 : 0, frame);
    Anim_SetFrame(&model, frame);
}

void BattleFx_StartRowAt(BattleFxFighter* fighter, int32_t row, int32_t frame) {
    StartRowAnimation(fighter, row, true, true);
    BattleFx_CryAndFrame(fighter, frame);
    if (MayFrameBlink(fighter)) TexAnim_SetFrame(&fighter->model, frame);
}

// Undoes the hold set by BattleFx_StepEntranceEnd, which clears option bit 0x20 and pauses. Unlike
// BattleFx_SetBlinkFrame it tests neither the lock nor list B.
void BattleFx_RestartBlink(BattleFxFighter* fighter) {
    TexAnim_Resume(&fighter->model);
    fighter->model.node.option |= 0x20;
    TexAnim_Stop(&fighter->model);
    TexAnim_SetFrame(&fighter->model, 0);
}

void BattleFx_StepHoldRow261(BattleFxFighter* fighter) {
    if (BattleFx_HasNoBlinkA(fighter)) {
        StartRowAnimation(fighter, 261, false, false);
        // Species 110 can reach this no-blink path and still get the row's texture animation,
        // moved to its last frame.
        if (fighter->model.model == 110) {
            StartRowAnimation(fighter, 261, true, false);
            BlinkToLast(fighter);
        }
        if (Anim_IsFinished(&fighter->model)) BattleFx_CryAndFrame(fighter, 0);
        return;
    }
    // This flag makes BattleFx_StepBlinkEnd leave the texture animation alone, so the held last
    // frame stays.
    fighter->actionFlags |= kFxActionFlag0;
    StartRowAnimation(fighter, 261, true, false);
    BlinkToLast(fighter);
}

void BattleFx_StepEntranceEnd(BattleFxFighter* fighter) {
    if (fighter->shownModel == kDecoyModel) {
        StartRowAnimation(fighter, 251, false, false);
        BattleFx_CryAndFrame(fighter, 0);
        return;
    }
    StartRowAnimation(fighter, 254, true, true);
    // One frame number serves both the model and the texture animation, which keeps them in step:
    // 0 for species in list F, 6 for the others.
    const int32_t frame = InList(BattleFxBlinkListF, 10, fighter->model.model) ? 0 : 6;
    BattleFx_CryAndFrame(fighter, frame);
    if (MayFrameBlink(fighter)) TexAnim_SetFrame(&fighter->model, frame);
    fighter->model.node.option &= uint8_t(~0x20);
    TexAnim_Pause(&fighter->model);
    fighter->actionFlags |= kFxActionFlag1;
}

void BattleFx_SetBlinkFrame(BattleFxFighter* fighter, int32_t frame) {
    if (MayFrameBlink(fighter)) TexAnim_SetFrame(&fighter->model, frame);
}

void BattleFx_StepEntrance(BattleFxFighter* fighter) {
    const int32_t species = fighter->model.model;
    // These three species take animation 7 directly instead of the one in row 254, and no texture
    // animation is started for them.
    if (species == 100 || species == 110 || species == 169) {
        BattleFx_StartAnimation(fighter, 7);
    } else {
        StartRowAnimation(fighter, 254, true, false);
    }
    BattleFx_CryAndFrame(fighter, 0);
}

// The frame count is read after the row has started, so it belongs to the new animation. With 10
// frames, a frame of 25 gives (2 + 1) * 10 - 25 = 5, and a frame of 20 gives 10.
void BattleFx_StartRowAtLoop(BattleFxFighter* fighter, int32_t row, int32_t frame) {
    StartRowAnimation(fighter, row, true, false);
    const void* header = fighter->model.anim.header;
    const int32_t n = header != nullptr ? int32_t(anim_frame_count(header)) : 0;
    // The frame at the end of the loop the given frame falls in (none without frames).
    const int32_t at = n > 0 ? (frame / n + 1) * n - frame : 0;
    BattleFx_CryAndFrame(fighter, at);
}

void BattleFx_StartAnimationAt(BattleFxFighter* fighter, int32_t animation, int32_t texAnimation, int32_t frame) {
    BattleFx_StartAnimation(fighter, animation);
    if (!Locked(fighter)) Obj3D_SetTexAnim(&fighter->model, texAnimation);
    BattleFx_CryAndFrame(fighter, frame);
    if (MayFrameBlink(fighter)) TexAnim_SetFrame(&fighter->model, frame);
}

// A model with a usable blink changes only its texture animation here; its model animation runs
// on.
void BattleFx_StepRow261(BattleFxFighter* fighter) {
    if (BattleFx_HasNoBlinkA(fighter)) {
        BattleFx_StartRow(fighter, 261);
        return;
    }
    fighter->actionFlags |= kFxActionFlag0;
    const uint8_t* bytes = Row(fighter, 261);
    if (bytes != nullptr && !Locked(fighter)) Obj3D_SetTexAnim(&fighter->model, bytes[1]);
}

void BattleFx_StepLoopWhenDone(BattleFxFighter* fighter) {
    if (BattleFx_HasNoBlinkA(fighter) && Anim_IsFinished(&fighter->model)) BattleFx_CryAndFrame(fighter, 0);
}

void BattleFx_StepBlinkEnd(BattleFxFighter* fighter) {
    const int32_t side = Battle_IsOpponentSide(fighter);
    const uint16_t status = BattleFx_SideStatus(side);
    const int32_t species = fighter->model.model;
    // The value 32 must match the whole status, while the low three bits count in any status: 3
    // and 35 both return here, 64 goes on.
    if (Locked(fighter) || status == 32 || (status & 7) != 0 || !HasBlinks(&fighter->model)) return;
    if (InList(BattleFxBlinkListA, 18, species) || InList(BattleFxBlinkListB, 18, species)) return;
    // Flag 0 comes from the row 261 steps and flag 1 from the entrance's end; both keep their
    // texture animation from being stopped.
    if ((fighter->actionFlags & (kFxActionFlag0 | kFxActionFlag1)) != 0) return;
    if (fighter->model.tex_anim.header != nullptr && TexAnim_IsAtLast(&fighter->model)) TexAnim_Stop(&fighter->model);
}

// Runs in one fighter's action but changes only the opposing fighter.
void BattleFx_StepOtherToIdle(BattleFxFighter* fighter) {
    BattleFxFighter* other = Battle_GetOtherSide(fighter);
    BattleFx_SetAllSlots(other);
    BattleFx_StartRow(other, 251);
}
