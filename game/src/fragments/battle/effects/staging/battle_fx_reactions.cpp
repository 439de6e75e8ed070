// The defender's reaction to a hit: prepare, start (the timing of its own row, the camera, the
// flinch) and the per-frame step chosen by the event, which lands the hit at the contact frame and
// ends the reaction at its length, or at most 50 frames after the defender's HP bar has emptied.
#include "fragments/battle/effects/staging/battle_fx_reactions.h"

#include <algorithm>
#include <cstdio>

#include "data/species.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/objects.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"

namespace {

// Set once a reaction has been shortened because its side shows no HP; cleared at every start.
bool gHpEmptied = false;
BATTLE_OVERLAY_VARIABLE(gHpEmptied);

// The accessors below read the record afresh at each call. Without a record they return 0, which
// sends StartReaction and StepReaction to their default cases.
BattleTurnRecord* Record() { return gBattleScene.record; }
int32_t Event() { return Record() != nullptr ? Record()->event : 0; }
int32_t RecordMove() { return Record() != nullptr ? Record()->moveId : 0; }
uint8_t Result() { return Record() != nullptr ? Record()->flags : 0; }
// The flags byte packs several results: bits 0 to 2 are the class, 0x10 marks a strong hit, and
// 0x60 is tested for moves 168 and 217. A value of 0x13 is therefore class 3 and strong.
int32_t ResultClass() { return Result() & 7; }
bool Strong() { return (Result() & 0x10) != 0; }
int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
uint16_t Flags(BattleFxFighter* f) { return BattleFx_SideFlags(Side(f)); }
bool Raised(BattleFxFighter* f) { return (Flags(f) & 2) != 0; }
bool Hidden(BattleFxFighter* f) { return (Flags(f) & 4) != 0; }
BattleFxFighter* Other(BattleFxFighter* f) { return Battle_GetOtherSide(f); }
bool InList(int32_t value, const uint8_t* list, int32_t bytes) { return BattleFx_ListHasValue(value, list, bytes) != 0; }
bool InMotionList(int32_t move) { return InList(move, BattleFxReactionMotionMoves, sizeof BattleFxReactionMotionMoves); }
// motionEnd is a byte, so the clamp keeps a late end from wrapping: sound frame 230 plus 40 is
// stored as 255, not as 14.
void SetEnd(BattleFxFighter* f, int32_t n) { f->motionEnd = uint8_t(std::clamp(n, 0, 255)); }
void Flag4() {
    if (Record() != nullptr) Record()->startFlags |= 4;
}
// Counts the animation playing now, or gives 0 without one. Callers that want the length of row
// 254 must start that row first and read the count before starting another.
int32_t FrameCount(const BattleFxFighter* f) {
    return f->model.anim.header != nullptr ? int32_t(anim_frame_count(f->model.anim.header)) : 0;
}

// The strong-hit rule: without a threshold when the motion leaves less than 40 frames after the
// sound frame, with one when the sound frame is at least the threshold.
void StrongHitRule(BattleFxFighter* f, int32_t threshold) {
    // With threshold -1, end 80 and sound frame 50, only 30 frames remain, so the end moves to 90.
    // With threshold 21 and end 60, sound frame 25 gives 65. The thresholds passed in this file
    // sit one above the length minus 40, so the rule never shortens a reaction.
    if (!Strong()) return;
    const bool apply = threshold < 0 ? int32_t(f->motionEnd) - f->soundFrame < 40 : f->soundFrame >= threshold;
    if (apply) SetEnd(f, f->soundFrame + 40);
}

// A contact frame of 0 or less would already be behind a counter that starts at 0, and the steps
// test for equality. Contact -5 starts the counter at -6, so the contact can still be met. A
// positive contact leaves the counter as the caller set it.
void StartTiming(BattleFxFighter* f) {
    if (f->contactFrame < 1) f->actionFrame = int16_t(f->contactFrame - 1);
    BattleFx_SetTurnDelay(600);
    gHpEmptied = false;
}

// The order matters: the strong-hit rule reads the end that SetEnd has just stored and may replace
// it.
void Length(BattleFxFighter* f, int32_t n, int32_t threshold) {
    SetEnd(f, n);
    StrongHitRule(f, threshold);
    StartTiming(f);
}

// The attacker goes first and the defender second, the same order in which the attacker's own
// sequences pass the two fighters.
void HitEffect(BattleFxFighter* f) { BattleFx_StartHitEffectChecked(f->shownMove, Other(f), f); }

// The motion starts even when the effect is left out; the hidden step uses this for the moves of
// the motion list.
void LandingHitAndMotion(BattleFxFighter* f, bool effect) {
    if (effect) HitEffect(f);
    BattleFx_StartMotion(f, f->motionType);
}

}  // namespace

// The cases named here win over the list, which is consulted only in the default case and gives
// type 16.
int32_t BattleFx_DefenderMotionType(int32_t move) {
    switch (move) {
        case 23: case 34: return 15;
        case 205: return 18;
        case 18: case 46: return 21;
        default: return InMotionList(move) ? 16 : 255;
    }
}

void BattleFx_ResetReactionState() { gHpEmptied = false; }

void BattleFx_PrepareReaction(BattleFxFighter* f) {
    BattleFx_SetTurnDelay(300);
    const int32_t event = Event();
    // Events 16, 20 and 75 show move 1 whatever the record says. The choice carries on into the
    // row, the parts, the effect and the sound, which all go by shownMove.
    f->shownMove = uint8_t(event == 16 || event == 20 || event == 75 ? 1 : RecordMove());
    if (event != 17 && event != 18 && event != 19 && (f->shownMove == 46 || f->shownMove == 18)) {
        BattleFx_ReleaseFighterParticles(f);
    }
    BattleFx_EndEffects(0);
    // The same bit makes LoadReactionRow return at once, so the timing fields then keep the values
    // they already have.
    if ((f->stepFlags & 1) != 0) {
        BattleFx_SetTurnDelay(-1);
        BattleFx_RequestEffectParts(f->shownMove);
    } else {
        BattleFx_RequestPartsForMultiHit(f);
    }
    if (InList(f->shownMove, BattleFxContactFlagMoves, sizeof BattleFxContactFlagMoves)) f->model.node.option |= 0x02;
    BattleFx_Done(f);
}

// Fills the reaction's timing from the defender's own species record, in the row of the move that
// hits it, then chooses the camera by event. It needs shownMove from the prepare step and must run
// before any length is set, because the length rules read the sound and contact frames.
void BattleFx_LoadReactionRow(BattleFxFighter* f) {
    if ((f->stepFlags & 1) != 0 || f->speciesRecord == nullptr) return;
    const int32_t row = BattleFx_MoveRow(f->shownMove);
    // The row number becomes a byte offset into the record, so a row outside it has to stop here,
    // before the pointer is formed.
    if (row < 0 || row >= kSpeciesRecordRows) {
        std::fprintf(stderr, "[battlefx] reaction row %d is outside the record: nothing loaded\n", row);
        return;
    }
    const uint8_t* bytes = f->speciesRecord + row * kSpeciesRecordRowSize;
    // The contact byte is signed: 0xFB means -5, a contact before frame 0, which StartTiming
    // allows for. The end and sound bytes are read unsigned.
    f->contactFrame = int8_t(bytes[7]);
    f->motionEnd = bytes[10];
    f->soundFrame = bytes[8];
    for (int i = 0; i < 3; i++) f->originOffset[i] = int8_t(bytes[16 + i]);
    f->scalePercent = bytes[19];
    // The two anchors come from row 254, the flinch row, whatever the move is.
    const uint8_t* stand = f->speciesRecord + 254 * kSpeciesRecordRowSize;
    f->anchorA = stand[2];
    f->anchorB = stand[3];
    f->motionType = uint8_t(BattleFx_DefenderMotionType(f->shownMove));
    if (gBattleCamMain == nullptr) return;
    // Some events fix the preset outright, others pick from group 40, and the rest go by the move.
    // The flag passed to BattleCam_MoveCode is true here and false in the attacker's sequences.
    switch (Event()) {
        case 16: case 17: case 20: case 75: BattleCam_ChoosePreset(gBattleCamMain, 40); break;
        case 18: case 21: gBattleCamMain->preset = 3; break;
        case 19: gBattleCamMain->preset = 22; break;
        default: BattleCam_ChoosePreset(gBattleCamMain, BattleCam_MoveCode(f->shownMove, true)); break;
    }
}

// Gives the special sequences the shared length rule without a threshold: a strong hit keeps at
// least 40 frames after its sound, up to the limit of 255.
void BattleFx_SetReactionLength(BattleFxFighter* f, int32_t n) { Length(f, n, -1); }

void BattleFx_StartDefaultReaction(BattleFxFighter* f) {
    const int32_t c = f->contactFrame;
    // Row 254 is started so that its frames can be counted; row 251 then takes its place, and the
    // flinch itself waits for frame 0 of the step.
    BattleFx_StartRow(f, 254);
    const int32_t frames = FrameCount(f);
    // For an early contact the loop gets the number of frames the counter will start below zero:
    // contact -5 gives 6, matching the -6 set by StartTiming.
    BattleFx_StartRowAtLoop(f, 251, c <= 0 ? 1 - c : f->actionFrame);
    const int32_t cls = ResultClass();
    // Classes 2 and 5 get a short 60 frames. Otherwise the reaction lasts as long as the flinch
    // but at least 80: a flinch of 95 frames gives 95, one of 45 gives 80.
    SetEnd(f, cls == 2 || cls == 5 ? 60 : std::max(frames, 80));
    StrongHitRule(f, -1);
    StartTiming(f);
}

void BattleFx_StartReaction(BattleFxFighter* f) {
    // While the parts are still loading nothing has been changed and BattleFx_Done has not been
    // reached, so the start can be entered again.
    if (!BattleFx_WaitForParts()) return;
    const int32_t event = Event();
    // Side flag bit 0 decides whether the decoy or the fighter itself takes the hit. Events 16, 20
    // and 75 leave whichever is showing.
    if (event != 16 && event != 20 && event != 75) {
        if ((Flags(f) & 1) != 0) {
            BattleFx_ShowDecoy(f);
        } else {
            BattleFx_DecoyBack(f);
        }
    }
    BattleFx_StartRow(Other(f), 251);
    BattleFx_LoadReactionRow(f);
    f->actionPhase = 0;
    // The counter is cleared before the switch because StartTiming, reached from each case, may
    // set it below zero for an early contact. Clearing it afterwards would lose that contact.
    f->actionFrame = 0;
    switch (event) {
        case 10:
            if (Raised(f)) {
                BattleFx_StepStatusPose(f);
                Length(f, 60, 21);
            } else if (Hidden(f)) {
                BattleFx_StepStatusPose(f);
                Length(f, 60, -1);
            } else {
                BattleFx_StartDefaultReaction(f);
            }
            break;
        case 11:
            BattleFx_StartRow(f, 254);
            BattleFx_StartRow(f, 251);
            BattleFx_StepHoldRow261(f);
            Length(f, 60, 21);
            break;
        // Row 254 only supplies the length here; the fighter waits in row 251 until StepReaction12
        // changes it at contact.
        case 12: {
            BattleFx_StartRow(f, 254);
            const int32_t frames = FrameCount(f);
            BattleFx_StartRow(f, 251);
            Length(f, frames, -1);
            break;
        }
        case 13: case 15: case 21:
            BattleFx_StartRow(f, 254);
            BattleFx_StepEntranceEnd(f);
            Length(f, 60, 21);
            break;
        // Both events measure row 254 first, but only event 14 uses the count as its length. Event
        // 59 takes 60 frames, or more after a strong hit with a late sound.
        case 14: case 59: {
            BattleFx_StartRow(f, 254);
            const int32_t frames = FrameCount(f);
            if (Hidden(f)) {
                BattleFx_StepStatusPose(f);
            } else {
                BattleFx_StartRow(f, 251);
            }
            if (event == 59) {
                Length(f, 60, 21);
            } else {
                Length(f, frames, -1);
            }
            break;
        }
        case 17: case 18: case 19:
            if (event == 17) {
                BattleFx_StartRow(f, 251);
                BattleFx_StepStatusPose(f);
            } else if (event == 18) {
                BattleFx_StepEntranceEnd(f);
            } else {
                BattleFx_StepHoldRow261(f);
            }
            // The same result as Length with 60 and 21: a strong hit with sound frame 25 ends at
            // 65, any other at 60. The effect and sound follow at once, since the steps of these
            // three events have no landing test.
            SetEnd(f, Strong() && f->soundFrame > 20 ? f->soundFrame + 40 : 60);
            StartTiming(f);
            HitEffect(f);
            Sound_PlayMoveEffect(f->shownMove, f->shownModel, 5);
            break;
        default:
            BattleFx_StartDefaultReaction(f);
            // Replaces the 60-or-longer end that the default reaction has just set. The end
            // becomes 70, or sound frame plus 40 when a strong hit sounds at frame 31 or later.
            Length(f, 70, 31);
            break;
    }
    BattleFx_SetAllSlots(Other(f));
    BattleFx_StartRow(Other(f), 251);
    // A locked camera keeps its view; otherwise the preset chosen while loading the row takes
    // effect here.
    if (gBattleCamMain == nullptr || gBattleCamMain->preset != kCamLockedPreset) BattleCam_LoadFirst(f, 1);
    const int32_t move = RecordMove();
    const int32_t effect = Move_GetEffect(move);
    const bool multiHit = effect == 77 || effect == 29 || move == 251 || move == 167;
    // Hits before the last one of a series are cut to 40 frames. This comes after the switch so
    // that it overrides both the event's length and the strong-hit rule.
    if (multiHit && Record() != nullptr && Record()->hitIndex != Record()->hitLast) SetEnd(f, 40);
    int32_t kind;
    if (f->shownMove == 168 || f->shownMove == 217) {
        kind = (Result() & 0x60) != 0 ? 11 : 1;
    } else {
        kind = ResultClass() == 1 ? 2 : 1;
    }
    Announcer_ReactToEvent(Side(f), f->shownMove, f->model.model, kind);
    BattleFx_Done(f);
    // A hidden fighter of model 50 or 51 is put on a fixed frame of row 258, the row the sink
    // sequence loads. It stands last so that no pose started above replaces it.
    if (Hidden(f) && (f->model.model == 50 || f->model.model == 51)) {
        BattleFx_StartRowAt(f, 258, f->model.model == 50 ? 40 : 48);
    }
}

// The steps call this each frame before their tests, so for these moves the end written here
// replaces the one worked out at the start, strong-hit extension included.
void BattleFx_ReactionLengthByMove(BattleFxFighter* f) {
    switch (f->shownMove) {
        case 18: case 46: f->motionEnd = 50; break;
        case 180: case 199: f->motionEnd = 120; break;
        case 205: f->motionEnd = 90; break;
        case 193:
            f->contactFrame = 0;
            f->motionEnd = 80;
            // Move 193 changes the view at frames 0, 12, 24 and 36. Frame 24 gives n = 2, which
            // reads the big-endian pair at bytes 4 and 5 of the list. The bound check keeps a
            // shorter list from being overrun.
            if (f->actionFrame >= 0 && f->actionFrame <= 36 && f->actionFrame % 12 == 0) {
                const int32_t n = f->actionFrame / 12;
                const int32_t count = int32_t(sizeof BattleFxMove193Presets / 2);
                if (n < count && gBattleCamMain != nullptr) {
                    gBattleCamMain->preset = int16_t(FxBe16(&BattleFxMove193Presets[2 * n]));
                }
                BattleCam_LoadFirst(f, 1);
            }
            break;
        default: break;
    }
}

// Fires on the single frame after contact, with a strength that depends on the class. Classes 1,
// 5, 6 and 7 do not shake.
void BattleFx_ShakeOnHit(BattleFxFighter* f) {
    if (f->actionFrame != f->contactFrame + 1) return;
    switch (ResultClass()) {
        case 2: BattleCam_Shake(10.0f); break;
        case 0: BattleCam_Shake(15.0f); break;
        case 3: BattleCam_Shake(20.0f); break;
        case 4: BattleCam_Shake(25.0f); break;
        default: break;
    }
}

void BattleFx_FlinchUnlessSoft(BattleFxFighter* f) {
    const int32_t cls = ResultClass();
    // Event 14 flinches whatever the class; for other events classes 2, 5 and 6 and move 212 leave
    // the pose alone.
    if (Event() != 14 && (cls == 2 || cls == 5 || cls == 6 || f->shownMove == 212)) return;
    BattleFx_StartRow(f, 254);
}

void BattleFx_HitPoseUnlessSoft(BattleFxFighter* f) {
    const int32_t cls = ResultClass();
    // The mask catches classes 2 and 6 together (6 & 3 is 2), so the excluded classes are the same
    // as for the flinch, though move 212 is not excluded here.
    if (cls == 5 || (cls & 3) == 2 || f->speciesRecord == nullptr) return;
    // Byte 0 of a record row is its animation number. Row 254's animation is started directly
    // instead of through BattleFx_StartRow.
    BattleFx_StartAnimation(f, f->speciesRecord[254 * kSpeciesRecordRowSize]);
    BattleFx_CryAndFrame(f, 0);
}

// For move 199 the camera is set up anew two frames after contact. The shot is reset first and
// then placed with the preset already chosen, so the preset must still be the reaction's own.
void BattleFx_CameraAtPunch(BattleFxFighter* f) {
    if (f->actionFrame != f->contactFrame + 2 || f->shownMove != 199 || gBattleCamMain == nullptr) return;
    BattleFx_ResetShotSolo(gBattleCamMain->node, f);
    BattleCam_PlaceForAttack(gBattleCamMain->node, f, gBattleCamMain->preset);
    BattleCam_LoadFirst(f, 25);
}

// Moves 48, 168 and 217 return early and so never reach the species line at the end.
void BattleFx_PlayHitSound(BattleFxFighter* f) {
    const int32_t move = f->shownMove;
    if (move == 48) {
        if (ResultClass() != 5) {
            Sound_SendStageEvent(8, 0);
        } else {
            Sound_PlayMoveEffect(move, f->shownModel, 1);
        }
        return;
    }
    if (move == 168 || move == 217) {
        Sound_PlayMoveEffect(move, f->shownModel, (Result() & 0x60) != 0 ? 11 : 1);
        return;
    }
    Sound_PlayMoveEffect(move, f->shownModel, 1);
    const uint16_t status = BattleFx_SideStatus(Side(f));
    if (status != 32 && (status & 7) == 0) {
        const int32_t cls = ResultClass();
        Announcer_PlaySpeciesLine(f->model.model, cls == 3 || cls == 4 ? 6 : 5);
    }
}

// Two moves report their contact late: with contact frame 10, move 205 marks it at frame 29 and
// move 217 at frame 67. The result class plays no part, so a class 6 hit that never lands still
// sets the bit.
void BattleFx_ContactBitAtMoveFrame(BattleFxFighter* f) {
    const int32_t late = f->shownMove == 205 ? 19 : f->shownMove == 217 ? 57 : 0;
    if (f->actionFrame == f->contactFrame + late) BattleFx_MarkContact();
}

// True for one frame at most, because the counter must equal the contact frame. Class 6 gives 0,
// which drops the landing effect and hit sound in the steps that ask here.
int32_t BattleFx_IsLandingContact(BattleFxFighter* f) {
    return f->actionFrame == f->contactFrame && ResultClass() != 6 ? 1 : 0;
}

void BattleFx_StrongHitCueAtContact(BattleFxFighter* f) {
    if (f->actionFrame != f->contactFrame || !Strong()) return;
    Sound_SendStageEvent(16, 0);
    BattleFx_QueueExtraEffect(253, f);
}

void BattleFx_CapReactionAtHpBar(BattleFxFighter* f) {
    // The flag is set the first time the bar reads zero, even if the end is not moved, so the cut
    // is considered once per reaction.
    if (BattleCard_GetHp(Side(f)) != 0.0f || gHpEmptied) return;
    // The end only ever moves closer. A bar empty at frame 20 turns an end of 120 into 70, while
    // one empty at frame 60 leaves an end of 80 alone.
    if (f->actionFrame + 50 < f->motionEnd) SetEnd(f, f->actionFrame + 50);
    gHpEmptied = true;
}

void BattleFx_EndReactionWhenDue(BattleFxFighter* f) {
    BattleFx_CapReactionAtHpBar(f);
    // An end of exactly 15 finishes without clearing the two action flags; any other end clears
    // them.
    if (f->motionEnd == 15) {
        if (f->actionFrame != 15) return;
    } else {
        if (f->actionFrame != f->motionEnd) return;
        f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
    }
    BattleFx_TraceVisualActor(f);
    BattleFx_SetTurnDelay(0);
    BattleFx_ClearFighterFx(f);
    // 300 lies above anything the byte motionEnd can hold, so the end cannot match again, and
    // phase 1 makes StepReaction return early.
    f->actionFrame = 300;
    f->actionPhase = 1;
}

// The steps by event.

namespace {

// The end of the raised and hidden steps: they clear the look and the delay at their end and keep
// stepping.
void RaisedOrHiddenTail(BattleFxFighter* f) {
    BattleFx_ShakeOnHit(f);
    BattleFx_ContactBitAtMoveFrame(f);
    BattleFx_CameraAtPunch(f);
    // Ten frames after contact bit 4 is set in the record's start flags. Each step that waits for
    // contact does this.
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    if (f->actionFrame == f->motionEnd) {
        BattleFx_ClearFighterFx(f);
        BattleFx_SetTurnDelay(0);
    }
}

}  // namespace

// The status pose is stepped each frame, before the landing, so the hidden look is kept up while
// the hit plays.
void BattleFx_StepReactionHidden(BattleFxFighter* f) {
    BattleFx_ReactionLengthByMove(f);
    BattleFx_StepStatusPose(f);
    if (BattleFx_IsLandingContact(f)) {
        // Moves of the motion list start their motion without the hit effect.
        LandingHitAndMotion(f, !InMotionList(f->shownMove));
        BattleFx_PlayHitSound(f);
    }
    RaisedOrHiddenTail(f);
}

void BattleFx_StepReactionRaised(BattleFxFighter* f) {
    BattleFx_ReactionLengthByMove(f);
    // Row 262 is the airborne row that the rise sequence also loops.
    if (Anim_IsFinished(&f->model)) BattleFx_StartRow(f, 262);
    if (BattleFx_IsLandingContact(f)) {
        LandingHitAndMotion(f, true);
        BattleFx_PlayHitSound(f);
    }
    RaisedOrHiddenTail(f);
}

// The general step, also used for events without a routine of their own, such as 11, 16 and 20.
// The opening pose comes at frame 0, the landing at the contact frame, then the motion, and the
// end test last.
void BattleFx_StepReactionDefault(BattleFxFighter* f) {
    BattleFx_ReactionLengthByMove(f);
    const int32_t event = Event();
    if (f->actionFrame == 0) {
        if (event == 14) {
            BattleFx_StartRow(f, 254);
        } else if (event == 11) {
            // Event 11 has its own opening. Where BattleFx_HasNoBlinkA holds, class 2 changes
            // nothing, the decoy takes the hit pose and other models step their entrance;
            // elsewhere the row 261 hold comes first and the hit pose over it.
            if (BattleFx_HasNoBlinkA(f)) {
                if (ResultClass() != 2) {
                    if (f->shownModel == kDecoyModel) {
                        BattleFx_HitPoseUnlessSoft(f);
                    } else {
                        BattleFx_StepEntrance(f);
                    }
                }
            } else {
                BattleFx_StepHoldRow261(f);
                BattleFx_HitPoseUnlessSoft(f);
            }
        } else {
            BattleFx_FlinchUnlessSoft(f);
        }
    }
    BattleFx_StrongHitCueAtContact(f);
    if (BattleFx_IsLandingContact(f)) {
        LandingHitAndMotion(f, true);
        // Events 20 and 16 send a stage event in place of the move's hit sound.
        if (event == 20) {
            Sound_SendStageEvent(18, 0);
        } else if (event == 16) {
            Sound_SendStageEvent(17, 0);
        } else {
            BattleFx_PlayHitSound(f);
        }
    }
    BattleFx_ContactBitAtMoveFrame(f);
    BattleFx_CameraAtPunch(f);
    BattleFx_ShakeOnHit(f);
    // From the frame after move 205's late contact bit, the pose is set again on each call, which
    // holds the fighter still until the end. The row or animation depends on the model.
    if (f->shownMove == 205 && f->actionFrame >= f->contactFrame + 20) {
        if (f->shownModel >= 16 && f->shownModel <= 18) {
            BattleFx_StartRowAt(f, 254, 1);
        } else if (f->model.model == 101) {
            BattleFx_StartAnimation(f, 8);
        } else {
            BattleFx_StartRowAt(f, 251, 1);
        }
    }
    if (f->actionFrame >= f->contactFrame) BattleFx_StepMotion(f, f->motionType);
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    // When the pose runs out the fighter falls back to row 251's animation; event 11 then has to
    // apply its row 261 hold again.
    if (Anim_IsFinished(&f->model) && f->speciesRecord != nullptr) {
        BattleFx_StartAnimation(f, f->speciesRecord[251 * kSpeciesRecordRowSize]);
        BattleFx_CryAndFrame(f, 0);
        if (event == 11) BattleFx_StepHoldRow261(f);
    }
    // Kept last because it moves the counter to 300 when the reaction ends, and the tests above
    // need the real frame.
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction14(BattleFxFighter* f) {
    // Event 59 shares this step but leaves out the per-move length, the hit effect, the shake and
    // the strong-hit cue.
    const bool full = Event() != 59;
    if (full) BattleFx_ReactionLengthByMove(f);
    if (f->actionFrame == 0) BattleFx_StartRow(f, 254);
    if (BattleFx_IsLandingContact(f)) {
        if (full) HitEffect(f);
        BattleFx_PlayHitSound(f);
        Sound_SendStageEvent(9, 0);
        // StepReaction15 clears this same bit when its own hit lands.
        f->actionFlags |= 0x20;
    }
    if (full) BattleFx_ShakeOnHit(f);
    BattleFx_ContactBitAtMoveFrame(f);
    if (full) BattleFx_StrongHitCueAtContact(f);
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    const int32_t frame = Anim_GetNextFrame(&f->model) - 1;
    const bool listed = InList(f->model.model, BattleFxBlinkListF, sizeof BattleFxBlinkListF);
    // The change of look follows the animation's frame, not the action counter: frame 0 for listed
    // models, frame 6 for the others.
    if (frame == (listed ? 0 : 6)) BattleFx_StepEntranceEnd(f);
    if (f->actionFrame == 8) BattleFx_QueueExtraEffect(254, f);
    if (f->actionFrame == 9 && (Raised(f) || Hidden(f))) BattleFx_SuspendStatusParticles(f, 1);
    BattleFx_StepStatusPose(f);
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction59(BattleFxFighter* f) { BattleFx_StepReaction14(f); }

void BattleFx_StepReaction13(BattleFxFighter* f) {
    BattleFx_ReactionLengthByMove(f);
    // Move 205 has no motion in this step, so it is neither started nor stepped.
    const bool motion = f->shownMove != 205;
    if (BattleFx_IsLandingContact(f)) {
        BattleFx_ShakeOnHit(f);
        HitEffect(f);
        BattleFx_PlayHitSound(f);
        if (motion) BattleFx_StartMotion(f, f->motionType);
    }
    BattleFx_ShakeOnHit(f);
    BattleFx_CameraAtPunch(f);
    BattleFx_ContactBitAtMoveFrame(f);
    if (motion && f->actionFrame >= f->contactFrame) BattleFx_StepMotion(f, f->motionType);
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    BattleFx_StrongHitCueAtContact(f);
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction15(BattleFxFighter* f) {
    if (BattleFx_IsLandingContact(f)) {
        HitEffect(f);
        BattleFx_PlayHitSound(f);
        // The landing undoes a lasting state: the texture animation runs again, the fighter's
        // particles are released and the 0x20 bit set by StepReaction14 is cleared.
        f->actionFlags &= uint8_t(~kFxActionFlag1);
        TexAnim_Resume(&f->model);
        f->model.node.option |= 0x20;
        BattleFx_ReleaseFighterParticles(f);
        f->actionFlags &= uint8_t(~0x20);
    }
    BattleFx_ShakeOnHit(f);
    BattleFx_ContactBitAtMoveFrame(f);
    BattleFx_StrongHitCueAtContact(f);
    if (Anim_IsFinished(&f->model) && f->speciesRecord != nullptr) {
        BattleFx_StartAnimation(f, f->speciesRecord[251 * kSpeciesRecordRowSize]);
        BattleFx_CryAndFrame(f, 0);
    }
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction12(BattleFxFighter* f) {
    BattleFx_ReactionLengthByMove(f);
    if (BattleFx_IsLandingContact(f)) {
        HitEffect(f);
        // The fighter takes row 261 at the moment of contact, and the 0x40 bit records the change.
        BattleFx_StartRow(f, 261);
        BattleFx_QueueExtraEffect(256, f);
        Sound_SendStageEvent(12, f->model.model);
        BattleFx_PlayHitSound(f);
        f->actionFlags |= 0x40;
    }
    BattleFx_ShakeOnHit(f);
    BattleFx_ContactBitAtMoveFrame(f);
    BattleFx_StepLoopWhenDone(f);
    BattleFx_StrongHitCueAtContact(f);
    if (f->actionFrame == f->contactFrame + 10) Flag4();
    if (Hidden(f) && (f->model.model == 50 || f->model.model == 51)) {
        // Repeated each frame, after the loop step, so a hidden fighter of these models stays on
        // its fixed frame of row 258.
        BattleFx_StartRowAt(f, 258, f->model.model == 50 ? 40 : 48);
    }
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction17(BattleFxFighter* f) {
    // The start has already played the effect and the sound, so the step only reports the contact.
    // Here the pose is stepped each frame; events 18 and 19 step theirs once, at frame 0.
    if (f->actionFrame == 0) BattleFx_MarkContact();
    BattleFx_StepStatusPose(f);
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction18(BattleFxFighter* f) {
    if (f->actionFrame == 0) {
        BattleFx_MarkContact();
        BattleFx_StepStatusPose(f);
    }
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction19(BattleFxFighter* f) {
    if (f->actionFrame == 0) {
        BattleFx_MarkContact();
        BattleFx_StepStatusPose(f);
    }
    BattleFx_StepLoopWhenDone(f);
    BattleFx_EndReactionWhenDue(f);
}

void BattleFx_StepReaction(BattleFxFighter* f) {
    // Nothing advances while parts are loading, and a phase other than 0 means the reaction has
    // ended.
    if (BattleFx_PartsBusy() != 0 || f->actionPhase != 0) return;
    switch (Event()) {
        case 10:
            // Hidden is tested before raised, so a side with both flags takes the hidden step.
            // Only event 10 makes this choice.
            if (Hidden(f)) {
                BattleFx_StepReactionHidden(f);
            } else if (Raised(f)) {
                BattleFx_StepReactionRaised(f);
            } else {
                BattleFx_StepReactionDefault(f);
            }
            break;
        case 12: BattleFx_StepReaction12(f); break;
        case 13: BattleFx_StepReaction13(f); break;
        case 14: BattleFx_StepReaction14(f); break;
        case 15: case 21: BattleFx_StepReaction15(f); break;
        case 17: BattleFx_StepReaction17(f); break;
        case 18: BattleFx_StepReaction18(f); break;
        case 19: BattleFx_StepReaction19(f); break;
        case 59: BattleFx_StepReaction59(f); break;
        default: BattleFx_StepReactionDefault(f); break;
    }
}
