// The actions that turn events start: the entrance after a side event, the row-253 action with its
// two cues, the delay-timed action, the model changes, the special move that copies a model, the
// decoy's arrival and end, the cue-294 event, the switch-in of a new fighter, the camera's sweep to
// the winner and the row-252 line.
#include "fragments/battle/effects/staging/battle_fx_turn_events.h"

#include <cstdio>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/staging/battle_fx_event_terms.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"

using namespace BattleFxTerms;

namespace {

// Answers null without a record. The row number itself is not checked, so a row computed from a
// move must be range-checked by the caller, as LoadShownRowFields and BattleFx_FinishModelCopy do.
const uint8_t* Row(BattleFxFighter* f, int32_t row) {
    return f->speciesRecord != nullptr ? f->speciesRecord + row * kSpeciesRecordRowSize : nullptr;
}
// Unsigned, and 0 without a record; columns that hold signed values are cast to `int8_t` where
// they are used.
int32_t RowByte(BattleFxFighter* f, int32_t row, int32_t byte) {
    const uint8_t* r = Row(f, row);
    return r != nullptr ? r[byte] : 0;
}

// A 16-bit preset of a lifted list of `count` entries; the index stays within the list.
int32_t ListPreset(const uint8_t* list, int32_t count, uint32_t index) {
    // The entries are big-endian pairs of bytes. With a count of 3, index 7 wraps to entry 1,
    // which is bytes 2 and 3 of the list. The count must not be 0, since it is the divisor.
    return int16_t(FxBe16(&list[2 * (index % uint32_t(count))]));
}

bool HasBlinks(BattleFxFighter* f) {
    // A model without a descriptor counts as having no texture animations.
    const auto* descriptor = static_cast<const ModelDescriptor*>(Obj3D_GetModelInfo(&f->model, 0));
    return descriptor != nullptr && descriptor->tex_anim_count != 0;
}

int32_t TexFrames(const BattleFxFighter* f) {
    // Answers 0 when no texture animation is set.
    return f->model.tex_anim.header != nullptr ? int32_t(anim_frame_count(f->model.tex_anim.header)) : 0;
}

void DecoyOrWanted(BattleFxFighter* f) {
    // The decoy takes precedence: while it is up, the fighter's wanted model is not switched in.
    if (Decoy(f)) {
        BattleFx_ShowDecoy(f);
    } else {
        BattleFx_SwitchModel(f);
    }
}

void EntranceEnd(BattleFxFighter* f) {
    BattleFx_TraceVisualActor(f);
    // The reset moves the count off `motionEnd`, the frame that triggered this end.
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    BattleFx_ClearFighterFx(f);
    f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
    BattleFx_Done(f);
}

void StopAll() {
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
}

// Row m - 1 of the shown move into the row fields (the other fighter's offsets stay).
void LoadShownRowFields(BattleFxFighter* f) {
    const int32_t row = BattleFx_MoveRow(f->shownMove);
    // On a bad row or a missing record the fields keep their earlier values, so the caller carries
    // on with the previous motion.
    if (row < 0 || row >= kSpeciesRecordRows || f->speciesRecord == nullptr) {
        std::fprintf(stderr, "[battlefx] species row %d is outside the record: nothing loaded\n", row);
        return;
    }
    const uint8_t* b = Row(f, row);
    // The offsets are fixed columns of the row. Bytes 1, 11 and 12 to 14 are read as signed, so
    // 255 becomes -1 there; the others run from 0 to 255.
    f->motionAnim = b[0];
    f->motionTexAnim = int8_t(b[1]);
    f->anchorA = b[2];
    f->anchorB = b[3];
    f->motionStart = b[6];
    f->soundFrame = b[9];
    f->motionEnd = b[10];
    f->contactFrame = int8_t(b[11]);
    for (int i = 0; i < 3; i++) f->originOffset[i] = int8_t(b[12 + i]);
    f->scalePercent = b[15];
}

void SinkingPoseWhenHidden(BattleFxFighter* f) {
    // Models 50 and 51 are placed in row 258 at a frame of their own; for other models nothing
    // happens. BattleFx_StartDecoyEnd and BattleFx_StepDecoyEnd call this on every pass, which
    // puts the pose back after whatever else they did.
    if (!Hidden(f)) return;
    if (f->model.model == 50) BattleFx_StartRowAt(f, 258, 40);
    if (f->model.model == 51) BattleFx_StartRowAt(f, 258, 48);
}

}  // namespace

// The entrance after a side event.

void BattleFx_StartSideEntrance(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    DecoyOrWanted(f);
    f->actionFrame = 0;
    // A delay of 62 with an end at frame 60 is the default. Events 7, 8 and 9 shorten the pair to
    // 37 and 35 below, so the delay stays two frames longer than the motion in both cases.
    BattleFx_SetTurnDelay(62);
    f->motionEnd = 60;
    BattleFx_CameraProgram(f, 0, 0);
    f->motionType = 255;
    switch (Event()) {
        case 2:
            f->actionPhase = 0;
            BattleFx_StepEntranceEnd(f);
            break;
        case 3:
        case 5: BattleFx_KeepIdle(f); break;
        case 4: BattleFx_StepHoldRow261(f); break;
        case 7:
            BattleFx_StartRow(f, 251);
            // A raised fighter gets preset 37 and any other 36; event 8 takes 36 without asking.
            SetPreset(Raised(f) ? 37 : 36);
            f->motionEnd = 35;
            BattleFx_SetTurnDelay(37);
            BattleFx_KeepIdle(f);
            break;
        case 8:
            f->motionEnd = 35;
            SetPreset(36);
            BattleFx_StepHoldRow261(f);
            BattleFx_SetTurnDelay(37);
            break;
        case 9:
            SetPreset(38);
            f->motionEnd = 35;
            BattleFx_StepEntranceEnd(f);
            BattleFx_SetTurnDelay(37);
            break;
        case 44:
            // Event 44 continues in BattleFx_StepSideEntrance, which takes phase 0 as its starting
            // point.
            f->actionPhase = 0;
            if (Hidden(f)) {
                BattleFx_StepStatusPose(f);
            } else {
                BattleFx_StepEntranceEnd(f);
            }
            break;
        default: break;
    }
    Flags01();
    BattleFx_Done(f);
}

void BattleFx_StepSideEntrance(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    const int32_t event = Event();
    switch (event) {
        case 4:
        case 8: BattleFx_StepLoopWhenDone(f); break;
        case 7:
            // Frame 35 is also `motionEnd` for this event, so the other fighter's model comes back
            // on the frame that closes the entrance.
            if (f->actionFrame >= 35) BattleFx_ShowFighterModel(Other(f));
            BattleFx_StepIdleUnlessStatus(f);
            break;
        case 3:
        case 5: BattleFx_StepIdleUnlessStatus(f); break;
        case 44: {
            // Two branches can set this, a hidden fighter at once and a visible one at frame 35,
            // so that the particle release is written once for both.
            bool release = false;
            if (Hidden(f)) {
                BattleFx_StepStatusPose(f);
                f->actionFlags &= uint8_t(~kFxActionFlag1);
                BattleFx_RestartBlink(f);
                release = true;
            } else if (f->actionPhase == 1) {
                // The position is 16.16 fixed point, so 0x10000 is one frame and each pass steps
                // the animation back by one. From 0x30000 the result is 0x20000, frame 2. Once it
                // falls below 0 the fighter goes to row 251 and phase 2 ends the rewind.
                const int32_t v = f->model.anim.position - 0x10000;
                if (v < 0) {
                    f->actionPhase = 2;
                    BattleFx_StartRow(f, 251);
                }
                BattleFx_SetBlinkFrame(f, v >> 16);
                BattleFx_CryAndFrame(f, v >> 16);
            } else if (f->actionPhase == 0 && f->actionFrame == 35) {
                // The visible fighter waits in phase 0 until frame 35; the rewind in phase 1 then
                // has until frame 60, where the shared end below closes the entrance.
                f->actionPhase = 1;
                f->actionFlags &= uint8_t(~kFxActionFlag1);
                TexAnim_Resume(&f->model);
                f->model.node.option |= 0x20;
                release = true;
            }
            if (release) {
                BattleFx_ReleaseFighterParticlesKeep211(f);
                f->actionFlags &= uint8_t(~0x20);
            }
            break;
        }
        default: break;
    }
    // Shared by all the events. It tests for equality with `motionEnd`, so the value set in
    // BattleFx_StartSideEntrance decides the length: 35 or 60.
    if (f->actionFrame == f->motionEnd) EntranceEnd(f);
}

void BattleFx_StartSideEntranceQuick(BattleFxFighter* f) {
    // The short form: only the model is put in place, with no wait for parts, no camera and no
    // pose.
    BattleFx_SetTurnDelay(31);
    DecoyOrWanted(f);
    BattleFx_Done(f);
}

void BattleFx_StartAppear(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(31);
    // Preset 36 is for a raised fighter, 0 for any other.
    BattleFx_CameraProgram(f, 0, Raised(f) ? 36 : 0);
    BattleFx_KeepIdle(f);
    BattleFx_Done(f);
}

void BattleFx_StepAppear(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    BattleFx_StepIdleUnlessStatus(f);
    if (f->actionFrame == 2) {
        BattleFx_MarkTurnFlag1(f);
        BattleFx_QueueExtraEffect(260, f);
        Sound_SendStageEvent(8, 0);
    }
    // The turn delay is not touched here; the 31 frames set in BattleFx_StartAppear cover these
    // 30.
    if (f->actionFrame == 30) {
        f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
        BattleFx_ClearFighterFx(f);
        f->actionFrame = 0;
        BattleFx_Done(f);
    }
}

// The row-253 action.

void BattleFx_PrepareRow253(BattleFxFighter* f) {
    BattleFx_SetTurnDelay(600);
    StopAll();
    BattleFx_ReleaseFighterParticles(f);
    f->actionFrame = 0;
    // Phase 3 marks that the parts are still to be requested. BattleFx_StartRow253 and
    // BattleFx_StepRow253 return while it lasts; BattleFx_RequestRow253Parts turns it into 5, and
    // the start then sets 0.
    f->actionPhase = 3;
    BattleFx_Done(f);
}

void BattleFx_RequestRow253Parts(BattleFxFighter* f) {
    if (f->actionFrame < 2) return;
    f->actionPhase = 5;
    BattleFx_SetTurnDelay(600);
    BattleFx_RequestEffectParts(282);
    f->actionFrame = 0;
    BattleFx_Done(f);
}

void BattleFx_StartRow253(BattleFxFighter* f) {
    if (f->actionPhase == 3) return;
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    // The whole flag byte is cleared here, not just the two action flags the other endings mask
    // out.
    f->actionFlags = 0;
    BattleFx_RestartBlink(f);
    BattleFx_ReleaseFighterParticles(f);
    Announcer_PlaySpeciesLine(f->shownModel, 1);
    // Must come before the camera program below, which starts with the preset chosen here. A
    // pausable fighter skips it and keeps its present preset and frame numbers.
    if (!Pausable(f)) BattleFx_LoadRow253Shot(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(600);
    if (!ViewLocked()) BattleCam_LoadFirst(f, 11);
    f->motionCount = 0;
    BattleFx_StartRow(f, 253);
    f->actionPhase = 0;
    BattleFx_MarkTurnFlag1(f);
    BattleFx_Done(f);
}

void BattleFx_StepRow253(BattleFxFighter* f) {
    if (f->actionPhase == 3 || BattleFx_PartsBusy() != 0) return;
    if (f->actionPhase == 0) {
        if (f->actionFrame == f->contactFrame) {
            // An anchor of 255 means there is nowhere to attach cue 281, so cue and sound are both
            // left out. Turn flag 4 is marked either way.
            if (BattleFx_GetContextAnchor(f, 281) != 255) {
                BattleFx_QueueExtraEffect(281, f);
                Sound_SendStageEvent(7, f->model.model);
            }
            BattleFx_MarkTurnFlag4(f);
        }
        if (f->actionFrame == f->motionEnd) {
            Sound_SendStageEvent(6, 0);
            BattleFx_QueueExtraEffect(282, f);
            // The delay ends here, but the action is not closed with BattleFx_Done: later passes
            // go on holding the last frame, and phase 2 keeps the cues from being played twice.
            BattleFx_SetTurnDelay(0);
            f->actionPhase = 2;
        }
    }
    // Outside the phase test on purpose, because phase 2 is already set by then. With a
    // `motionEnd` of 40 the model is hidden at frame 65.
    if (Pausable(f) && f->actionFrame == f->motionEnd + 25) BattleFx_HideFighterModel(f);
    BattleFx_HoldLastFrame(f);
}

void BattleFx_LoadRow253Shot(BattleFxFighter* f) {
    if (Pausable(f)) return;
    SetPreset(ListPreset(BattleFxRow253Presets, 3, Rand_Next()));
    // The contact frame is signed, so 255 gives -1; the end and sound frames are cast to unsigned
    // instead.
    f->contactFrame = int8_t(RowByte(f, 253, 11));
    f->motionEnd = uint8_t(RowByte(f, 253, 10));
    f->soundFrame = uint8_t(RowByte(f, 253, 9));
}

void BattleFx_HoldLastFrame(BattleFxFighter* f) {
    // Does nothing before the motion's end, which lets callers run it on every pass.
    if (f->actionFrame < f->motionEnd) return;
    const int32_t texture = int8_t(RowByte(f, 253, 1));
    if (!Locked(f)) Obj3D_SetTexAnim(&f->model, texture);
    if (texture < 0 || !HasBlinks(f) || Locked(f) || BattleFx_HasNoBlinkA(f) != 0) return;
    const int32_t n = TexFrames(f);
    // Clamps the held frame to the texture animation's length. With `motionEnd` at 40, an
    // animation of 50 frames is held at 39 and one of 30 frames at 29.
    TexAnim_SetFrame(&f->model, f->motionEnd < n ? f->motionEnd - 1 : n - 1);
}

// The delay-timed action.

void BattleFx_StartDelay80(BattleFxFighter* f) {
    BattleFx_SetTurnDelay(80);
    BattleFx_Done(f);
}

void BattleFx_StepDelay80(BattleFxFighter* f) {
    // This step is timed by the record's remaining delay, not by the fighter's frame count. From
    // the 80 set at the start, 77 is 3 down and 55 is 25 down. Without a record the value is 0 and
    // neither moment comes.
    const int32_t delay = Record() != nullptr ? Record()->busyFrames : 0;
    if (delay == 77) {
        BattleFx_MarkTurnFlag4(f);
        BattleFx_MarkTurnFlag1(f);
    }
    if (delay == 55) BattleFx_HideFighterModel(f);
    // Keeps the last frame of row 253 in place, since the same `motionEnd` and row are read.
    BattleFx_HoldLastFrame(f);
}

// Model changes.

void BattleFx_StartModelChange(BattleFxFighter* f) {
    f->actionFrame = 0;
    // Phase 0 means the model is still loading. BattleFx_FinishModelChange sets 1 once it is
    // there, and BattleFx_EndModelChange ignores the fighter until then.
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(300);
    BattleFx_LoadWantedModel(f, false);
    BattleFx_Done(f);
}

void BattleFx_FinishModelChange(BattleFxFighter* f) {
    // Called again until the load is complete; the fighter must not be set up from a model that is
    // not there yet.
    if (!BattleFx_WantedModelLoaded(f)) return;
    BattleFx_InitFighterModel(f);
    f->actionFrame = 0;
    f->actionPhase = 1;
    BattleFx_CameraProgram(f, 0, 0);
    BattleFx_Done(f);
}

void BattleFx_EndModelChange(BattleFxFighter* f) {
    if (f->actionPhase == 0 || f->actionFrame != 4) return;
    BattleFx_ClearFighterFx(f);
    BattleFx_SetTurnDelay(0);
    BattleFx_Done(f);
}

void BattleFx_StartSideModelChange(BattleFxFighter* f) {
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(300);
    // Has to be set before BattleFx_LoadWantedModel reads it. Without a record the earlier wanted
    // model is loaded.
    if (Record() != nullptr) f->wantedModel = int16_t(Record()->card[Side(f)].displaySpecies);
    BattleFx_ReleaseFighterParticles(f);
    BattleFx_LoadWantedModel(f, false);
    BattleFx_StepOtherToIdle(f);
    BattleFx_Done(f);
}

void BattleFx_FinishSideModelChange(BattleFxFighter* f) {
    // Runs before the load test, so the other fighter's status pose goes on while this model is
    // loading.
    BattleFx_StepStatusPose(Other(f));
    if (!BattleFx_WantedModelLoaded(f)) return;
    BattleFx_InitFighterModel(f);
    f->actionFrame = 0;
    f->actionPhase = 1;
    if (StatusLow(f)) BattleFx_QueueExtraEffect(256, f);
    BattleFx_Done(f);
}

void BattleFx_EndSideModelChange(BattleFxFighter* f) {
    if (f->actionPhase == 0) return;
    BattleFx_StepStatusPose(Other(f));
    if (f->actionFrame != 4) return;
    BattleFx_ClearFighterFx(f);
    BattleFx_SetTurnDelay(0);
    BattleFx_Done(f);
}

void BattleFx_StepRow252Once(BattleFxFighter* f) {
    switch (f->actionPhase) {
        // Phase 1 only lets one pass go by before the row starts.
        case 1: f->actionPhase = 2; break;
        case 2:
            BattleFx_StartRow(f, 252);
            f->actionPhase = 3;
            break;
        case 3:
            if (!Anim_IsFinished(&f->model)) break;
            BattleFx_ClearFighterFx(f);
            BattleFx_StartRow(f, 251);
            BattleFx_SetTurnDelay(0);
            break;
        default: break;
    }
}

// The special move with a model copy.

void BattleFx_PrepareSpecialMove(BattleFxFighter* f) {
    StopAll();
    f->actionPhase = 0;
    // Stored before the parts are requested, because the shown move is also the number of the
    // effect they belong to. The cast keeps the low eight bits.
    f->shownMove = uint8_t(RecordMove());
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(f->shownMove);
    BattleFx_Done(f);
}

void BattleFx_StartSpecialMove(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    f->actionFrame = 0;
    // Fills the motion fields that the rest of this function reads, so it must come first. It also
    // sets preset 0, which the choice on the next line then replaces when there is a main camera.
    BattleFx_LoadShownMoveRow(f);
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(f->shownMove, false));
    BattleCam_LoadFirst(f, 0);
    if (!Locked(f)) Obj3D_SetTexAnim(&f->model, f->motionTexAnim);
    BattleFx_StartAnimation(f, f->motionAnim);
    BattleFx_CryAndFrame(f, f->motionStart);
    // Puts the texture animation on the same start frame as the body, so the two run in step.
    if (!Locked(f) && BattleFx_HasNoBlinkA(f) == 0) TexAnim_SetFrame(&f->model, f->motionStart);
    // With a `motionEnd` of 0 the count begins one frame early: a start of 10 gives 9 instead of
    // 10.
    f->actionFrame = int16_t(f->motionEnd == 0 ? f->motionStart - 1 : f->motionStart);
    BattleFx_SetTurnDelay(500);
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_StepSpecialMoveContact(BattleFxFighter* f) {
    if (f->actionFrame == f->contactFrame) {
        f->actionPhase = 2;
        // Preset 4 alone has its field of view set to 60 at the moment of contact.
        if (gBattleCamMain != nullptr && gBattleCamMain->preset == 4) gBattleCamMain->fov = 60.0f;
        BattleFx_MarkTurnFlag1(f);
    }
    // An animation that ends goes over to row 251, body and texture alike. The phase is not
    // changed by this, so the contact frame is still awaited in phase 1.
    if (Anim_IsFinished(&f->model)) {
        if (!Locked(f)) Obj3D_SetTexAnim(&f->model, int8_t(RowByte(f, 251, 1)));
        BattleFx_StartAnimation(f, RowByte(f, 251, 0));
    }
}

void BattleFx_StepSpecialMove(BattleFxFighter* f) {
    // Phase 1 waits for contact, 2 starts loading the model, 3 polls until it is loaded, 4 shows
    // it for 40 frames and 5 is the end, with no case of its own.
    switch (f->actionPhase) {
        case 1: BattleFx_StepSpecialMoveContact(f); break;
        case 2:
            BattleFx_LoadWantedModel(f, true);
            f->actionPhase = 3;
            break;
        case 3: BattleFx_FinishModelCopy(f); break;
        case 4:
            if (f->actionFrame != 40) break;
            BattleFx_ClearFighterFx(f);
            BattleFx_SetTurnDelay(0);
            f->actionPhase = 5;
            break;
        default: break;
    }
}

void BattleFx_LoadSideModel(BattleFxFighter* f) {
    BattleFx_LoadWantedModel(f, true);
    // Joins the sequence of BattleFx_StepSpecialMove at phase 3, where a loading model is waited
    // for.
    f->actionPhase = 3;
    BattleFx_Done(f);
}

void BattleFx_FinishModelCopy(BattleFxFighter* f) {
    // The sound and the effect also wait for the model, so they begin together with the change and
    // not during loading.
    if (!BattleFx_WantedModelLoaded(f)) return;
    Sound_PlayMoveEffect(f->shownMove, f->shownModel, 0);
    BattleFx_StartMoveEffect(f->shownMove, f, Other(f));
    BattleFx_StepOtherToIdle(f);
    BattleFx_InitFighterModel(f);
    const int32_t row = BattleFx_MoveRow(f->shownMove);
    // The offsets and scale are read after BattleFx_InitFighterModel, from the record the fighter
    // holds at that point. Only these columns are taken, so this block leaves the motion fields
    // alone; a row outside the record changes nothing.
    if (row >= 0 && row < kSpeciesRecordRows && f->speciesRecord != nullptr) {
        const uint8_t* b = Row(f, row);
        for (int i = 0; i < 3; i++) f->originOffset[i] = int8_t(b[12 + i]);
        f->scalePercent = b[15];
    }
    // Phase 4 counts its 40 frames from the change, however long the load took.
    f->actionFrame = 0;
    BattleFx_CameraProgram(f, 0, 0);
    f->actionPhase = 4;
}

void BattleFx_LoadShownMoveRow(BattleFxFighter* f) {
    // A pausable fighter keeps its preset and motion fields as they are.
    if (Pausable(f)) return;
    SetPreset(0);
    LoadShownRowFields(f);
    f->motionType = 255;
}

// The decoy's arrival (move 164) and its end (move 144).

void BattleFx_PrepareDecoy(BattleFxFighter* f) {
    f->actionFrame = 0;
    f->actionPhase = 0;
    f->shownMove = 164;
    StopAll();
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(164);
    BattleFx_Done(f);
}

void BattleFx_StartDecoy(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_StartRow(f, 251);
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(f->shownMove, false));
    BattleCam_LoadFirst(f, 0);
    f->actionPhase = 1;
    Announcer_ReactToEvent(Side(f), f->shownMove, f->model.model, 0);
    BattleFx_Done(f);
}

void BattleFx_StepDecoy(BattleFxFighter* f) {
    switch (f->actionPhase) {
        case 1:
            // The effect starts 30 frames after BattleFx_StartDecoy reset the count.
            if (f->actionFrame != 30) break;
            f->actionPhase = 2;
            BattleFx_StartMoveEffect(f->shownMove, f, Other(f));
            // The last argument is 2 only when the low three bits of the record's flags are
            // exactly 1. Flags of 9 give 2, flags of 3 give 0, and so does a missing record.
            Sound_PlayMoveEffect(f->shownMove, f->shownModel,
                                 Record() != nullptr && (Record()->flags & 7) == 1 ? 2 : 0);
            break;
        // One pass after the effect has begun, the model is exchanged for the decoy. The count
        // restarts here, so the 40 frames of phase 3 run from the exchange.
        case 2:
            f->actionFrame = 0;
            BattleFx_ShowDecoy(f);
            BattleFx_ResetFighterPlacement(f);
            BattleFx_CameraProgram(f, 0, 0);
            f->trackFlag = 0;
            f->actionPhase = 3;
            BattleFx_MarkTurnFlag1(f);
            break;
        case 3:
            if (f->actionFrame != 40) break;
            BattleFx_SetTurnDelay(0);
            BattleFx_Done(f);
            break;
        default: break;
    }
}

void BattleFx_PrepareDecoyEnd(BattleFxFighter* f) {
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(1000);
    // The decoy is put in place first, so the sequence starts from its model;
    // BattleFx_StepDecoyEnd switches to the fighter's own in phase 2.
    BattleFx_ShowDecoy(f);
    f->shownMove = 144;
    StopAll();
    BattleFx_ReleaseFighterParticlesKeepStatus(f);
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(144);
    BattleFx_Done(f);
}

void BattleFx_StartDecoyEnd(BattleFxFighter* f) {
    // Both pose calls stand before the wait for parts, so they run on every pass while the parts
    // are loading.
    BattleFx_StepStatusPose(f);
    SinkingPoseWhenHidden(f);
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    BattleFx_StartRow(f, 251);
    BattleFx_CameraProgram(f, 0, 0);
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_StepDecoyEnd(BattleFxFighter* f) {
    switch (f->actionPhase) {
        case 1:
            if (f->actionFrame != 30) break;
            f->actionPhase = 2;
            BattleFx_StartMoveEffect(144, f, Other(f));
            Sound_SendStageEvent(45, 0);
            break;
        case 2:
            f->actionFrame = 0;
            // The switch of models comes one pass after effect 144 starts, and phase 3 then counts
            // 50 frames from it.
            BattleFx_SwitchModel(f);
            BattleFx_CameraProgram(f, 0, 0);
            f->trackFlag = 0;
            f->actionPhase = 3;
            Flags01();
            // The status handling follows the model switch so that it acts on the model now shown.
            // Status 32 is tested first and excludes the low-status pose.
            if (Status(f) == 32) {
                BattleFx_StepEntranceEnd(f);
            } else if (StatusLow(f)) {
                BattleFx_StepHoldRow261(f);
            }
            break;
        case 3:
            if (f->actionFrame != 50) break;
            BattleFx_SetTurnDelay(0);
            f->actionPhase = 4;
            break;
        default: break;
    }
    // Runs in every phase, after the switch, so it uses the model number now in place.
    SinkingPoseWhenHidden(f);
}

// The cue-294 event (events 30 to 32).

void BattleFx_PrepareCue294(BattleFxFighter* f) {
    f->shownMove = 1;
    StopAll();
    BattleFx_RequestEffectParts(294);
    BattleFx_Done(f);
}

void BattleFx_StartCue294(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(600);
    // One of four presets; the mask already gives 0 to 3, so the wrap in ListPreset changes
    // nothing. The preset is set before camera program 27 is loaded.
    SetPreset(ListPreset(BattleFxCue294Presets, 4, Rand_Next() & 3));
    BattleCam_LoadFirst(f, 27);
    Sound_SendStageEvent(6, 0);
    switch (Event()) {
        // Events 30 and 31 start the body animation of row 251, or animation 0 without a species
        // record. Event 31 then goes on to the hold of row 261.
        case 30: BattleFx_StartAnimation(f, RowByte(f, 251, 0)); break;
        case 31:
            BattleFx_ReleaseFighterParticles(f);
            BattleFx_StartAnimation(f, RowByte(f, 251, 0));
            BattleFx_StepHoldRow261(f);
            break;
        case 32:
            SetPreset(17);
            BattleFx_ReleaseFighterParticles(f);
            BattleFx_StepEntranceEnd(f);
            break;
        default: break;
    }
    BattleFx_MarkTurnFlag1(f);
    BattleFx_QueueExtraEffect(294, f);
    BattleFx_Done(f);
}

void BattleFx_StepCue294(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    // Frames are counted from BattleFx_StartCue294, which reset the count once the parts had
    // arrived.
    if (f->actionFrame == 70) BattleFx_FinishAction(f);
}

// The switch-in of a new fighter (events 45 to 47).

void BattleFx_TakeSideSpecies(BattleFxFighter* f) {
    // For a pausable fighter, or without a record, the wanted model stays as it was, and
    // BattleFx_StartSwitchIn loads that one.
    if (!Pausable(f) && Record() != nullptr) f->wantedModel = int16_t(Record()->card[Side(f)].displaySpecies);
}

void BattleFx_StartSwitchIn(BattleFxFighter* f) {
    f->actionPhase = 0;
    BattleFx_TakeSideSpecies(f);
    BattleFx_SetTurnDelay(300);
    f->actionFrame = 0;
    BattleFx_LoadWantedModel(f, false);
    BattleFx_Done(f);
}

void BattleFx_ShowSwitchIn(BattleFxFighter* f) {
    // Polled until the model has loaded; nothing of the old fighter is changed before that.
    if (!BattleFx_WantedModelLoaded(f)) return;
    BattleFx_StepOtherToIdle(f);
    // The old fighter's status objects are dropped before the new model is set up.
    BattleFx_DropStaleStatusObjects(f);
    BattleFx_InitFighterModel(f);
    BattleFx_SetTurnDelay(900);
    f->actionFrame = 0;
    f->trackFlag = 0;
    f->actionPhase = 1;
    // The model starts at a fade of 0, and effect 300 is queued in the same pass.
    f->model.fade = 0;
    BattleFx_QueueExtraEffect(300, f);
    BattleFx_Done(f);
}

void BattleFx_StepSwitchIn(BattleFxFighter* f) {
    const int32_t event = Event();
    switch (f->actionPhase) {
        case 1:
            f->actionFrame = 0;
            f->actionPhase = 2;
            // A locked view keeps its camera program; the phase moves on regardless.
            if (!ViewLocked()) {
                BattleFx_CameraProgram(f, 0, 0);
                f->trackFlag = 0;
            }
            break;
        case 2:
            // The pose is chosen five frames after phase 1 and depends on the event: the row-261
            // hold for 47, the entrance end for 46 and plain row 251 for 45.
            if (f->actionFrame != 5) break;
            if (event == 47) {
                BattleFx_StepHoldRow261(f);
            } else if (event == 46) {
                BattleFx_StepEntranceEnd(f);
            } else if (event == 45) {
                BattleFx_StartRow(f, 251);
            }
            f->actionFrame = 0;
            f->actionPhase = 3;
            BattleFx_MarkTurnFlag1(f);
            break;
        case 3: {
            // Each event sets this at frame 60, after clearing the action flag that belongs to it:
            // flag 0 for 47, flag 1 for 46 and none for 45. The common ending below is then
            // written once.
            bool ends = false;
            if (event == 47) {
                if (f->actionFrame == 6) BattleFx_QueueExtraEffect(256, f);
                BattleFx_StepLoopWhenDone(f);
                if (f->actionFrame == 60) {
                    f->actionFlags &= uint8_t(~kFxActionFlag0);
                    ends = true;
                }
            } else if (event == 46) {
                if (f->actionFrame == 6) BattleFx_QueueExtraEffect(254, f);
                if (f->actionFrame == 60) {
                    f->actionFlags &= uint8_t(~kFxActionFlag1);
                    ends = true;
                }
            } else if (event == 45) {
                ends = f->actionFrame == 60;
            }
            if (ends) {
                BattleFx_ClearFighterFx(f);
                BattleFx_SetTurnDelay(0);
                // Phase 6 matches no case, so the ending cannot run a second time.
                f->actionPhase = 6;
            }
            break;
        }
        default: break;
    }
}

// The camera's sweep to the winner and the row-252 line.

void BattleFx_StartCameraSweep(BattleFxFighter* f) {
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(340);
    BattleFx_StepOtherToIdle(f);
    BattleFx_ShowFighterHideOther(f);
    StopAll();
    BattleFx_RestartBlink(f);
    BattleFx_ReleaseFighterParticles(f);
    f->trackFlag = 0;
    BattleCam_LoadFirst(f, 24);
    Announcer_OnBattleWon();
    BattleFx_Done(f);
}

void BattleFx_StepCameraSweep(BattleFxFighter* f) {
    if (f->actionPhase == 0) {
        BattleCameraControl* control = gBattleCamMain;
        CameraNode* view = gBattleScene.mainView;
        // Without a main camera or view the sweep stays in phase 0, and its own ending is not
        // reached.
        if (control == nullptr || view == nullptr) return;
        Vec3f goal;
        // The goal is the point at the camera's follow distance and angles from the view's target.
        // It is worked out afresh on each pass, so a moving target or a changed angle is followed.
        Vec3f_AddPolar(&view->target, &goal, control->followDistance, control->followPitch, control->followYaw);
        const float dx = view->eye.x - goal.x, dy = view->eye.y - goal.y, dz = view->eye.z - goal.z;
        // Compares squares to spare a square root: 1.75 squared is 3.0625, so an eye off by 1 on
        // each axis (3 in all) has arrived. Waiting beyond frame 5 keeps the sweep from ending at
        // once when the eye starts near its goal.
        if (dx * dx + dy * dy + dz * dz <= 1.75f * 1.75f && f->actionFrame > 5) {
            f->actionFrame = 0;
            f->actionPhase = 1;
            BattleCam_LoadFirst(f, 7);
        }
    } else if (f->actionPhase == 1 && f->actionFrame == 50) {
        // Program 7 is held for 50 frames before the delay is released; phase 2 then stops further
        // steps from acting.
        f->actionPhase = 2;
        BattleFx_SetTurnDelay(0);
    }
}

void BattleFx_StartRow252Line(BattleFxFighter* f) {
    f->actionFrame = 0;
    // The row and the spoken line are for a fighter whose status pose answers 0. Otherwise the
    // pose stays and only the delay is set.
    if (BattleFx_StepStatusPose(f) == 0) {
        BattleFx_StartRow(f, 252);
        Announcer_PlaySpeciesLine(f->shownModel, 2);
    }
    BattleFx_SetTurnDelay(300);
    BattleFx_Done(f);
}

void BattleFx_StepRow252Line(BattleFxFighter* f) {
    BattleFx_StepStatusPose(f);
    // The decoy model is ended by a fixed 60 frames. Any other model ends when its animation does,
    // with frame 120 as the limit for one that has not finished by then.
    const bool ends = f->shownModel == kDecoyModel ? f->actionFrame == 60
                                                   : Anim_IsFinished(&f->model) || f->actionFrame == 120;
    if (!ends) return;
    BattleFx_SetTurnDelay(0);
    BattleFx_Done(f);
}
