// The attacker sequences that differ from the ordinary attack: the charge turn that lifts the
// fighter 200 units, the charge turn that sinks it and the turn it comes back out, the battle
// situations 22 to 25, the move that changes the fighter's model, and the plain attack of move 1.
#include "fragments/battle/effects/staging/battle_fx_special.h"

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/state/turn_records.h"
#include "models/animation.h"
#include "models/objects.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"

namespace {

BattleTurnRecord* Record() { return gBattleScene.record; }
int32_t RecordMove() { return Record() != nullptr ? Record()->moveId : 0; }
int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
bool Locked(const BattleFxFighter* f) { return (f->model.tex_anim.pause & 1) != 0; }
bool ViewLocked() { return gBattleCamMain != nullptr && gBattleCamMain->preset == kCamLockedPreset; }
void SetPreset(int32_t preset) {
    if (gBattleCamMain != nullptr) gBattleCamMain->preset = int16_t(preset);
}
// These two models sink through their own animation, so the sequences below skip the motion and
// the move effect for them and wait for the animation instead.
bool Sinks(const BattleFxFighter* f) { return f->model.model == 50 || f->model.model == 51; }
BattleFxFighter* Other(BattleFxFighter* f) { return Battle_GetOtherSide(f); }

// The common prepare: the move shown, running effects ended, the move sound stopped, the parts of
// the move asked for, the handler idle.
void Prepare(BattleFxFighter* f, int32_t move) {
    f->shownMove = uint8_t(move);
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(move);
    f->actionFrame = 0;
    // No step routine in this file has a case for phase 5, so nothing moves until the start
    // routine sets phase 0.
    f->actionPhase = 5;
    BattleFx_Done(f);
}

// The loaded row's animation from `frame`, its texture animation unless locked, and the texture
// frame `texFrame` where the model may set one.
void StartTheRow(BattleFxFighter* f, int32_t frame, int32_t texFrame) {
    if (!Locked(f)) Obj3D_SetTexAnim(&f->model, f->motionTexAnim);
    BattleFx_StartAnimation(f, f->motionAnim);
    BattleFx_CryAndFrame(f, frame);
    BattleFx_SetBlinkFrame(f, texFrame);
}

// Ends a sequence and gives up the turn delay. The phase passed in decides what the step routine
// does afterwards: 1 idles or stops, 3 belongs to the sink, and 4 holds the changed model's pose.
void End(BattleFxFighter* f, int32_t phase) {
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    BattleFx_ClearFighterFx(f);
    f->actionPhase = uint8_t(phase);
}

void MoveSound(BattleFxFighter* f, int32_t move, int32_t variant) { Sound_PlayMoveEffect(move, f->shownModel, variant); }

// The end of the ordinary attack: with an end frame the motion ends there (row 251 again whenever
// the animation finishes before), without one when the animation has finished.
bool MotionEnded(BattleFxFighter* f) {
    if (f->motionEnd == 0) return Anim_IsFinished(&f->model);
    // With an end of 60 and an animation of 45 frames, row 251 fills the remaining time. The end
    // is an equality test, so this must be called on each frame of the motion.
    if (Anim_IsFinished(&f->model)) BattleFx_StartRow(f, 251);
    return f->actionFrame == f->motionEnd;
}

int32_t CurrentFrames(const BattleFxFighter* f) {
    return f->model.anim.header != nullptr ? int32_t(anim_frame_count(f->model.anim.header)) : 0;
}

}  // namespace

// The rise.

void BattleFx_PrepareRise(BattleFxFighter* fighter) { Prepare(fighter, 19); }

void BattleFx_LoadRiseRow(BattleFxFighter* fighter) {
    // The row loaders in this file share this test: with the bit set, the preset, motion type and
    // row stay as they were.
    if ((fighter->stepFlags & 1) != 0) return;
    fighter->motionType = 3;
    BattleFx_LoadRow(fighter, 256);
}

// Once the parts are in, the decoy is put back, row 256 is loaded and the other fighter idles, and
// only then does the animation start. Returning early skips BattleFx_Done, so the start can be
// entered again.
void BattleFx_StartRise(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_DecoyBack(f);
    BattleFx_LoadRiseRow(f);
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(600);
    if (!ViewLocked()) BattleFx_CameraProgram(f, 3, 0);
    StartTheRow(f, 0, 0);
    Announcer_ReactToEvent(Side(f), 19, f->model.model, 4);
    f->actionPhase = 0;
    BattleFx_Done(f);
}

void BattleFx_StepRise(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    if (f->shownMove == 19) BattleFx_StepStatusPose(Other(f));
    if (f->actionPhase == 0) {
        if (Anim_IsFinished(&f->model)) BattleFx_StartRow(f, 262);
        // At contact the effect, the sound and the lifting motion begin together; the motion is
        // then stepped from this same frame on.
        if (f->actionFrame == f->contactFrame) {
            BattleFx_MarkContact();
            BattleFx_StartSecondPartEffect(f->shownMove, f, Other(f));
            MoveSound(f, RecordMove(), 4);
            BattleFx_StartMotion(f, f->motionType);
        }
        if (f->actionFrame >= f->contactFrame) BattleFx_StepMotion(f, f->motionType);
        if (f->model.position.y - f->homeHeight >= 200.0f) {
            BattleFx_MarkContact();
            // The motion may carry the fighter past the mark, so the height is set exactly: a lift
            // of 207 becomes 200. The counter restarts because phase 1 times its camera and delay
            // from zero.
            f->model.position.y = f->homeHeight + 200.0f;
            BattleFx_ClearFighterFx(f);
            f->actionFrame = 0;
            f->actionPhase = 1;
            BattleFx_StartRow(f, 262);
        }
    } else if (f->actionPhase == 1) {
        if (f->actionFrame == 1) BattleFx_CameraProgram(f, 15, 8);
        // The turn is released after 30 frames in the air, but the phase stays at 1, so row 262
        // keeps looping.
        if (f->actionFrame == 30) BattleFx_SetTurnDelay(0);
        if (Anim_IsFinished(&f->model)) BattleFx_StartRow(f, 262);
    }
}

// The sink and the emerge.

void BattleFx_PrepareSink(BattleFxFighter* fighter) {
    Prepare(fighter, 91);
    // Replaces the -1 left by the common prepare; the quiet variant keeps it.
    BattleFx_SetTurnDelay(600);
}

void BattleFx_PrepareSinkQuiet(BattleFxFighter* fighter) { Prepare(fighter, 91); }

void BattleFx_LoadSinkRow(BattleFxFighter* fighter) {
    if ((fighter->stepFlags & 1) != 0) return;
    SetPreset(16);
    fighter->motionType = 5;
    BattleFx_LoadRow(fighter, 258);
}

void BattleFx_StartSink(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_DecoyBack(f);
    BattleFx_LoadSinkRow(f);
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(600);
    f->actionPhase = 0;
    if (!ViewLocked()) BattleFx_CameraProgram(f, 0, 0);
    // The fighter first plays the tail of its standing row. Row 258, already loaded, is not played
    // until phase 1 of the step.
    BattleFx_StartRowAt(f, 251, CurrentFrames(f) - 15);
    Announcer_ReactToEvent(Side(f), 91, f->model.model, 4);
    BattleFx_Done(f);
}

void BattleFx_SinkBelowGround(BattleFxFighter* f) {
    if (Anim_IsFinished(&f->model)) BattleFx_StartRow(f, 251);
    // The depth scales with the fighter: with a focus height of 20 it counts as sunk at -60. The
    // model is hidden before phase 3 begins its wait.
    if (f->model.position.y <= -3.0f * f->focusHeight) {
        f->model.node.option &= uint8_t(~0x02);
        BattleFx_HideFighterModel(f);
        f->actionPhase = 3;
        f->actionFrame = 0;
    }
}

// The counterpart for models 50 and 51: the end of the animation takes the place of the depth
// test, and the model is not hidden.
void BattleFx_SinkEndWhenDone(BattleFxFighter* f) {
    if (!Anim_IsFinished(&f->model)) return;
    f->model.node.option &= uint8_t(~0x02);
    f->actionPhase = 3;
    f->actionFrame = 0;
}

// Phase 0 waits 25 frames, phase 1 sets everything off in a single call, phase 2 runs until the
// fighter is down, and phase 3 waits 30 frames before ending.
void BattleFx_StepSink(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    switch (f->actionPhase) {
        case 0:
            if (f->actionFrame == 25) f->actionPhase = 1;
            break;
        case 1:
            if (!Sinks(f)) {
                BattleFx_StartMotion(f, f->motionType);
                BattleFx_StartSecondPartEffect(f->shownMove, f, Other(f));
            }
            if (!ViewLocked()) BattleFx_CameraProgram(f, 2, 16);
            StartTheRow(f, 0, 0);
            BattleFx_MarkContact();
            MoveSound(f, f->shownMove, 4);
            f->actionPhase = 2;
            // Tracking stays off while the fighter is below; StepEmerge clears the flag at its
            // frame 2.
            f->actionFlags |= kFxNoTracking;
            break;
        case 2:
            if (Sinks(f)) {
                BattleFx_SinkEndWhenDone(f);
            } else {
                BattleFx_StepMotion(f, f->motionType);
                BattleFx_SinkBelowGround(f);
            }
            break;
        case 3:
            if (f->actionFrame == 30) {
                BattleFx_TraceVisualActor(f);
                End(f, 3);
                // The facing is restored after the end routine has cleared the fighter's effects.
                f->model.rotation.y = int16_t(Battle_GetSideFacing(f));
            }
            break;
        default:
            break;
    }
}

void BattleFx_PrepareEmerge(BattleFxFighter* fighter) { Prepare(fighter, RecordMove()); }

void BattleFx_LoadEmergeRow(BattleFxFighter* fighter) {
    if ((fighter->stepFlags & 1) != 0) return;
    SetPreset(14);
    fighter->motionType = 255;
    // The row follows shownMove, so the prepare step must have set it.
    BattleFx_LoadRow(fighter, BattleFx_MoveRow(fighter->shownMove));
}

void BattleFx_StartEmerge(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_LoadEmergeRow(f);
    BattleFx_StepOtherToIdle(f);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(600);
    if (!ViewLocked()) BattleCam_LoadFirst(f, 6);
    StartTheRow(f, f->motionStart, 0);
    // The announcer is given move 91 whatever the record's move, with kind 0 where the sink passes
    // 4.
    Announcer_ReactToEvent(Side(f), 91, f->model.model, 0);
    f->actionPhase = 0;
    BattleFx_Done(f);
}

void BattleFx_EmergeEnd(BattleFxFighter* f) {
    // Models 50 and 51 end with their animation, the others at frame 25.
    if (Sinks(f) ? !Anim_IsFinished(&f->model) : f->actionFrame != 25) return;
    BattleFx_ReleaseFighterParticles(f);
    BattleFx_TraceVisualActor(f);
    End(f, 1);
}

void BattleFx_StepEmerge(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0 || f->actionPhase != 0) return;
    // The effect, the sound and the contact come together at frame 2, and tracking of the fighter
    // resumes.
    if (f->actionFrame == 2) {
        if (!Sinks(f)) BattleFx_StartMoveEffect(f->shownMove, f, Other(f));
        MoveSound(f, f->shownMove, 0);
        BattleFx_MarkContact();
        f->actionFlags &= uint8_t(~kFxNoTracking);
    }
    BattleFx_EmergeEnd(f);
}

// Battle situations 22 to 25.

int32_t BattleFx_SituationRow(int32_t event) {
    switch (event) {
        case 23: return 257;
        case 24: return 259;
        case 25: return 260;
        default: return 255;
    }
}

// The camera codes run on from 252, so event 24 gives 254. They are numbered apart from the
// animation rows above, where event 24 is row 259.
int32_t BattleFx_SituationCameraRow(int32_t event) { return event >= 22 && event <= 25 ? 252 + (event - 22) : 252; }

void BattleFx_LoadSituationRow(BattleFxFighter* f) {
    if ((f->stepFlags & 1) != 0) return;
    const int32_t event = Record() != nullptr ? Record()->event : 0;
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(BattleFx_SituationCameraRow(event), false));
    f->motionType = 255;
    BattleFx_LoadRow(f, BattleFx_SituationRow(event));
}

void BattleFx_StartSituation(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_DecoyBack(f);
    BattleFx_StepOtherToIdle(f);
    BattleFx_LoadSituationRow(f);
    if (!ViewLocked()) BattleCam_LoadFirst(f, 0);
    StartTheRow(f, f->motionStart, 0);
    // The counter starts at the animation's first frame, so the contact and end frames count on
    // the same scale. With start 10 it begins at 10 if the row has an end frame, and at 9 if it
    // has none.
    f->actionFrame = int16_t(f->motionStart - (f->motionEnd == 0 ? 1 : 0));
    BattleFx_SetTurnDelay(600);
    Announcer_ReactToEvent(Side(f), f->shownMove, f->model.model, 4);
    f->actionPhase = 0;
    BattleFx_Done(f);
}

void BattleFx_StepSituationContact(BattleFxFighter* f) {
    if (f->actionFrame == f->contactFrame) {
        BattleFx_MarkContact();
        BattleFx_StartSecondPartEffect(f->shownMove, f, Other(f));
        if (gBattleCamMain != nullptr && gBattleCamMain->preset == 4) gBattleCamMain->fov = 60.0f;
        // The shake is set to zero first; move 89 alone then sets it to 45.
        BattleCam_Shake(0.0f);
        if (RecordMove() == 89) BattleCam_Shake(45.0f);
        if (RecordMove() == 106) f->model.env_mode = 1;
        MoveSound(f, f->shownMove, 4);
    }
    if (MotionEnded(f)) End(f, 1);
}

void BattleFx_StepSituation(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0) return;
    if (f->actionPhase == 0) {
        BattleFx_StepSituationContact(f);
    } else if (f->actionPhase == 1 && Anim_IsFinished(&f->model)) {
        // After the end the fighter keeps repeating row 251.
        BattleFx_StartRow(f, 251);
    }
}

// The model change.

void BattleFx_PrepareModelChange(BattleFxFighter* f) {
    f->shownMove = uint8_t(RecordMove());
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(600);
    // The model is asked for here; InstallChangedModel waits until it has loaded before switching.
    BattleFx_LoadWantedModel(f, true);
    BattleFx_ReleaseFighterParticles(f);
    BattleFx_StepOtherToIdle(f);
    BattleFx_Done(f);
}

void BattleFx_LoadChangeRow(BattleFxFighter* f) {
    if ((f->stepFlags & 1) != 0) return;
    BattleFx_LoadRow(f, BattleFx_MoveRow(f->shownMove));
}

// Called until the new model is in, stepping the other fighter's status pose meanwhile. The
// running effects, the move sound and the decoy are dealt with before the switch, and the row is
// loaded after it. Phase 1 then hands over to StepModelChange.
void BattleFx_InstallChangedModel(BattleFxFighter* f) {
    BattleFx_StepStatusPose(Other(f));
    if (!BattleFx_WantedModelLoaded(f)) return;
    BattleFx_StepOtherToIdle(f);
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_DecoyBack(f);
    BattleFx_SwitchModel(f);
    BattleFx_LoadChangeRow(f);
    f->actionPhase = 1;
    f->actionFrame = 0;
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(f->shownMove, false));
    BattleCam_LoadFirst(f, 0);
    BattleFx_Done(f);
}

// Runs as phase 2 and is repeated until the parts are ready; only then does the phase move on. The
// contact is marked at this start, not at the contact frame.
void BattleFx_StartModelChangeMotion(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    StartTheRow(f, f->motionStart, f->motionStart);
    f->actionFrame = int16_t(f->motionStart - (f->motionEnd == 0 ? 1 : 0));
    BattleFx_SetTurnDelay(600);
    BattleFx_MarkContact();
    f->actionPhase = 3;
    Announcer_ReactToEvent(Side(f), f->shownMove, f->model.model, 0);
}

void BattleFx_StepModelChangeMotion(BattleFxFighter* f) {
    if (f->actionFrame == f->contactFrame) {
        if (gBattleCamMain != nullptr && gBattleCamMain->preset == 4) gBattleCamMain->fov = 60.0f;
        BattleCam_Shake(0.0f);
        BattleFx_PlayShownMoveSound(f);
        BattleFx_StartMoveEffect(f->shownMove, f, Other(f));
    }
    if (MotionEnded(f)) End(f, 4);
}

void BattleFx_StepModelChange(BattleFxFighter* f) {
    switch (f->actionPhase) {
        case 1:
            f->shownMove = uint8_t(RecordMove());
            f->trackFlag = 0;
            f->actionPhase = 2;
            break;
        case 2: BattleFx_StartModelChangeMotion(f); break;
        case 3: BattleFx_StepModelChangeMotion(f); break;
        // Phase 4 sets the animation to the row's end frame on each call, which holds the final
        // pose.
        case 4: BattleFx_StartAnimationAt(f, f->motionAnim, f->motionTexAnim, f->motionEnd); break;
        default: break;
    }
}

// The plain attack of move 1.

void BattleFx_PreparePlainAttack(BattleFxFighter* f) {
    f->actionFrame = 0;
    f->actionPhase = 5;
    f->shownMove = 1;
    BattleFx_DropStaleStatusObjects(f);
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_SetTurnDelay(-1);
    BattleFx_RequestEffectParts(1);
    BattleFx_Done(f);
}

void BattleFx_LoadPlainRow(BattleFxFighter* f) {
    if ((f->stepFlags & 1) != 0) return;
    // Group 40's six presets, one at random.
    if (gBattleCamMain != nullptr) BattleCam_ChoosePreset(gBattleCamMain, 40);
    f->motionType = 255;
    BattleFx_LoadRow(f, BattleFx_MoveRow(f->shownMove));
}

void BattleFx_StartPlainAttack(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_DecoyBack(f);
    f->actionPhase = 0;
    BattleFx_LoadPlainRow(f);
    BattleFx_StepOtherToIdle(f);
    BattleCam_LoadFirst(f, 0);
    StartTheRow(f, f->motionStart, 0);
    // The counter takes the start frame unchanged, whether or not the row has an end frame.
    f->actionFrame = f->motionStart;
    BattleFx_SetTurnDelay(600);
    // The contact is reported as the attack starts; the effect and the sound still wait for the
    // contact frame.
    BattleFx_MarkContact();
    BattleFx_Done(f);
}

void BattleFx_StepPlainAttackQuiet(BattleFxFighter* f) {
    // Like MotionEnded, but an animation that finishes before the end frame is not followed by row
    // 251.
    const bool ended = f->motionEnd != 0 ? f->actionFrame == f->motionEnd : Anim_IsFinished(&f->model);
    if (ended) End(f, 1);
}

void BattleFx_StepPlainAttack(BattleFxFighter* f) {
    if (BattleFx_PartsBusy() != 0 || f->actionPhase != 0) return;
    if (f->actionFrame == f->contactFrame) {
        BattleFx_StartMoveEffect(f->shownMove, f, Other(f));
        // The sound number is passed as a constant: 300 would not fit in the byte shownMove, which
        // stays 1 for the effect.
        MoveSound(f, 300, 0);
    }
    BattleFx_StepPlainAttackQuiet(f);
}
