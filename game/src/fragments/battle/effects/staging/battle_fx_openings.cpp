// The small films of a fighter's or both fighters' arrival: the grand entrance with its camera
// orbit, and the four openings of a battle (a wipe from the main view to the second, a wipe with
// camera curves, a split top and bottom, and one view).
#include "fragments/battle/effects/staging/battle_fx_openings.h"

#include <algorithm>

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
#include "models/animation.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

using namespace BattleFxTerms;

namespace {

// Runs the arrival films as small state machines on actionPhase, timed by actionFrame, which the
// code here zeroes and compares but does not advance. The prepare, load and start handlers hand
// over by calling BattleFx_Done, so those that poll run again until their model or parts are
// ready. The step handlers end in a phase that does no work. The openings keep shared state on
// side 0: StartOpening writes its phase and OrbitFrame reads its frame, while the steps switch on
// the phase of f, so f has to be side 0's fighter. The grand entrance counts on f itself.
BattleFxFighter* Side0() { return &gBattleScene.fighters[0]; }
BattleFxFighter* Side1() { return &gBattleScene.fighters[1]; }
CameraNode* NodeOf(BattleCameraControl* c) { return c != nullptr ? c->node : nullptr; }

// Sorts the event into the way the grand entrance ends: 1 plays rows 251 and 252 with the
// announcer, 2 holds row 261 and cues effect 256, 3 runs the entrance end and cues effect 254.
// Other events, and the -1 of a missing record, give 0, which starts no row or closing cue.
int32_t Group(int32_t event) {
    switch (event) {
        case 33: case 34: case 41: case 56: return 1;
        case 35: case 42: case 57: return 2;
        case 36: case 43: case 58: return 3;
        default: return 0;
    }
}

// The shared start of the orbit steps: the frame is the player's fighter's.
int32_t OrbitFrame(BattleCameraControl* c, BattleFxFighter* subject, int32_t limit, bool pitch) {
    // The count comes from side 0 even when the subject is side 1, so a film that orbits side 1
    // has to restart side 0's count first.
    const int32_t f = Side0()->actionFrame;
    c->preset = 0;
    // The follow is aimed on frame 1 alone; frame 0 runs the curves with whatever follow the view
    // had.
    if (f == 1) {
        BattleCam_SetFollowForFacing(c->node, subject, c, Battle_GetSideFacing(subject));
        if (pitch) c->followPitch = 0;
    }
    // Tested by equality, on the same frame the callers change to their second curve, so that
    // curve eases from zero. A count that jumped over the limit would carry the old ease into it.
    if (f == limit) c->ease = 0;
    return f;
}

// Two-stage orbit: with limit 120, frames up to 119 use the first set of curve values, and frame
// 120 clears the ease and takes the second set. It also levels the follow pitch on frame 1, which
// OrbitStep2 leaves as it was.
void OrbitStep1(BattleCameraControl* c, BattleFxFighter* subject, int32_t limit) {
    if (c == nullptr) return;
    if (OrbitFrame(c, subject, limit, true) < limit) {
        BattleCam_StepCurvesOrbit(c->node, subject, 50, 30, 0, 0);
    } else {
        BattleCam_StepCurvesOrbit(c->node, subject, 80, 30, 0.5f, 7281);
    }
}

void OrbitStep2(BattleCameraControl* c, BattleFxFighter* subject, int32_t limit) {
    if (c == nullptr) return;
    if (OrbitFrame(c, subject, limit, false) < limit) {
        BattleCam_StepCurvesOrbit2(c->node, subject, 50, 70, 0, 0);
    } else {
        BattleCam_StepCurvesOrbit2(c->node, subject, 75, 30, 0.5f, 7281);
    }
}

// The fade is written after the show call, so 0 stands whatever that call leaves in it.
void ShowWithAlpha0(BattleFxFighter* f) {
    BattleFx_ShowFighterModel(f);
    f->model.fade = 0;
}

// Row 252 is the arrival row. The phases that follow it wait for Anim_IsFinished and then put the
// fighter on row 251.
void Row252WithLine(BattleFxFighter* f) {
    BattleFx_StartRow(f, 252);
    Announcer_PlaySpeciesLine(f->shownModel, 4);
}

void HideBoth() {
    BattleFx_HideFighterModel(Side0());
    BattleFx_HideFighterModel(Side1());
}

// Opening 1 and 2's common start; the second view's set-up is the caller's.
void StartOpening(BattleFxFighter* f) {
    Row252WithLine(Side0());
    BattleFx_StartRow(Side1(), 251);
    Side0()->trackFlag = 0;
    Side1()->trackFlag = 0;
    // Written to side 0, while the step handlers read the phase of the fighter they are given; the
    // two must be the same fighter for phase 1 to begin.
    Side0()->actionPhase = 1;
    BattleFx_CameraProgram(f, 26, 0);
}

// Side 1 already has row 251 running from StartOpening but stays hidden until the wipe has
// finished and its own arrival comes.
void FinishOpeningStart(BattleFxFighter* f) {
    ShowWithAlpha0(f);
    BattleFx_SetDrawPass3(Side1());
    BattleFx_HideFighterModel(Side1());
    BattleFx_MarkTurnFlag1(f);
    BattleFx_Done(f);
}

// Phase 1 of the wipes: side 0's arrival row ends, the screen splits left and right.
void OpeningPhase1(bool programs) {
    if (!Anim_IsFinished(&Side0()->model)) return;
    BattleFx_StartRow(Side0(), 251);
    BattleFx_StartRowAtLoop(Side1(), 251, 31);
    BattleCam_SetViewRect(gBattleCamMain, 0, 0, 320, 240);
    // The second view starts with no width at the right edge, x 320, which is the state WipeStep
    // grows from.
    BattleCam_SetViewRect(gBattleCamSecond, 320, 0, 0, 240);
    Side0()->actionPhase = 2;
    BattleFx_EndEffects(1);
    if (programs) {
        BattleCam_LoadFirst(Side0(), 21);
        BattleCam_LoadSecond(Side1(), 22);
    }
}

// One frame of the wipe: the second view grows by 30 from the right. True once it fills the
// screen; the rectangles are applied while it has not.
bool WipeStep(bool cue) {
    BattleCameraControl* second = gBattleCamSecond;
    BattleCameraControl* main = gBattleCamMain;
    if (second == nullptr || main == nullptr) return false;
    const int32_t width = std::min(320, second->viewRectWidth + 30);
    second->viewRectWidth = int16_t(width);
    // Both views are derived from the one width so that they meet without gap or overlap: at width
    // 90 the second starts at x 230 and the main view is 230 wide.
    second->viewRectX = int16_t(320 - width);
    main->viewRectWidth = int16_t(320 - width);
    // Width 30 occurs on the first call alone, given the start from 0, so the effect and sound are
    // cued once.
    if (cue && width == 30) {
        BattleFx_QueueExtraEffect(292, Side1());
        BattleFx_ColourSound(Side1());
    }
    if (width != 320) {
        BattleCam_RestoreSplit();
        return false;
    }
    // The full width is stored but not applied here; the caller follows with BattleCam_OnlySecond.
    // Both camera programs are dropped first so that the orbit can take over the view.
    BattleCam_ClearFirst();
    BattleCam_ClearSecond();
    return true;
}

// Waits for side 1's row 252 to end. Phase 6 has no case in either step handler, so the film rests
// there with the turn delay at 0.
void OpeningPhase5(BattleFxFighter* f) {
    if (!Anim_IsFinished(&Side1()->model)) return;
    BattleFx_ReleaseFighterParticles(Side0());
    BattleFx_ReleaseFighterParticles(Side1());
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    f->actionPhase = 6;
    BattleFx_StartRow(Side1(), 251);
}

// Side 1's arrival row with its line and the second view's program 26.
void Side1Arrives() {
    BattleCam_LoadSecond(Side1(), 26);
    Row252WithLine(Side1());
    BattleFx_MarkTurnFlag1(nullptr);
    BattleFx_SetTurnDelay(800);
}

// The parts are requested here and polled by the start handler, which gives loading a head start.
void PrepareViews(BattleFxFighter* f, int32_t parts) {
    BattleFx_SetAllSlots(Side1());
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(800);
    BattleFx_RequestEffectParts(parts);
}

}  // namespace

// The grand entrance.

void BattleFx_PrepareGrandEntrance(BattleFxFighter* f) {
    BattleFx_EndEffects(1);
    BattleFx_StepOtherToIdle(f);
    BattleFx_HideFighterModel(f);
    f->actionPhase = 0;
    // A fighter whose stepFlags bit 0 is set, or a scene without a record, keeps the wanted model
    // it already has. That is why the load below passes false: the choice is settled here.
    if (!Pausable(f) && Record() != nullptr) f->wantedModel = int16_t(Record()->card[Side(f)].displaySpecies);
    BattleFx_SetTurnDelay(300);
    f->actionFrame = 0;
    // A locked view keeps its place and preset.
    if (!ViewLocked() && gBattleCamMain != nullptr) {
        BattleCam_ClearFirst();
        // The table holds big-endian 16-bit values, so the random bit picks byte offset 0 or 2,
        // the first or second preset.
        gBattleCamMain->preset = int16_t(FxBe16(&BattleFxEntrancePresets[2 * (Rand_Next() & 1)]));
        BattleCam_PlaceLow(gBattleScene.mainView, f, gBattleCamMain->preset);
    }
    BattleFx_LoadWantedModel(f, false);
    BattleFx_Done(f);
}

// Polled until the wanted model is loaded; the phase, the request for part 290 and Done come only
// then.
void BattleFx_LoadGrandEntrance(BattleFxFighter* f) {
    BattleFx_HideFighterModel(f);
    if (BattleFx_WantedModelLoaded(f)) {
        BattleFx_StepOtherToIdle(f);
        BattleFx_DropStaleStatusObjects(f);
        BattleFx_InitFighterModel(f);
        BattleFx_SetTurnDelay(900);
        f->actionFrame = 0;
        f->trackFlag = 0;
        f->actionPhase = 1;
        f->model.fade = 0;
        BattleFx_RequestEffectParts(290);
        BattleFx_Done(f);
    }
    // Reached on both paths, so the model is hidden again after BattleFx_InitFighterModel and
    // stays unseen until phase 1 has its parts.
    BattleFx_HideFighterModel(f);
}

void BattleFx_StepGrandEntrance(BattleFxFighter* f) {
    const int32_t group = Group(Event());
    BattleCameraControl* main = gBattleCamMain;
    switch (f->actionPhase) {
        case 1:
            // Repeated on every call while the parts load, so the fighter cannot appear before
            // effect 290 is queued.
            f->model.fade = 0;
            BattleFx_HideFighterModel(f);
            if (!BattleFx_WaitForParts()) return;
            ShowWithAlpha0(f);
            BattleFx_QueueExtraEffect(290, f);
            Sound_SendStageEvent(5, 0);
            f->actionFrame = 0;
            f->actionPhase = 2;
            if (main != nullptr) main->ease = 0;
            if (group == 1) {
                BattleFx_StartRow(f, 251);
            } else if (group == 2) {
                TexAnim_Resume(&f->model);
                BattleFx_StepHoldRow261(f);
            } else if (group == 3) {
                BattleFx_StepEntranceEnd(f);
            }
            break;
        // Does the work of OrbitStep2 by hand because OrbitFrame would force preset 0 and read
        // side 0's count; here the preset must survive and the count is that of f.
        case 2: {
            if (main == nullptr) break;
            const int16_t p = main->preset;
            // The orbit runs under a borrowed preset, 6 when the view has 0 and otherwise 0. The
            // view's own value is put back after the curve step, so each frame derives the same
            // choice again.
            const int16_t orbit = p == 0 ? 6 : 0;
            main->preset = orbit;
            if (f->actionFrame == 1) {
                BattleCam_SetFollowForFacing(main->node, f, main, Battle_GetSideFacing(f));
                main->followPitch = 0;
            }
            if (f->actionFrame == 49) BattleFx_ColourSound(f);
            // The ease restarts on the frame the second curve takes over: 61 is the last frame of
            // the first curve, 62 the first of the second.
            if (f->actionFrame == 62) main->ease = 0;
            if (f->actionFrame <= 61) {
                BattleCam_StepCurvesOrbit2(main->node, f, 50, 70, 0, 0);
            } else {
                BattleCam_StepCurvesOrbit2(main->node, f, 75, 30, 0.5f, 7281);
            }
            main->preset = p;
            if (f->actionFrame >= 97) {
                // An unlocked view goes to program 26 with the orbit's preset, so a view that came
                // in with 0 leaves with 6. A locked view keeps its preset and gets no program.
                if (p != kCamLockedPreset) {
                    f->trackFlag = 0;
                    BattleFx_CameraProgram(f, 26, orbit);
                }
                f->actionFlags = 0;
                f->actionPhase = 3;
            }
            break;
        }
        case 3:
            if (group == 1) Row252WithLine(f);
            // This zero is the base for phases 4 and 5 as well; neither resets the count, so the
            // cue at 6 or 16 and the end at 80 are measured from here.
            f->actionFrame = 0;
            f->actionPhase = 4;
            BattleFx_MarkTurnFlag1(f);
            break;
        case 4:
            if (f->actionFrame == 5) f->actionPhase = 5;
            break;
        case 5: {
            // Alternate colours put the cue ten frames later. Phase 4 lets go at frame 5, so a cue
            // at 6 can still be met by the equality test below.
            const int32_t cueFrame = BattleFx_ColourChoice(f) == 1 ? 16 : 6;
            if (group == 1) {
                if (!Anim_IsFinished(&f->model)) break;
                BattleFx_ClearFighterFx(f);
                BattleFx_SetTurnDelay(0);
                BattleFx_StartRow(f, 251);
                f->actionPhase = 6;
            } else if (group == 2 || group == 3) {
                if (f->actionFrame == cueFrame) BattleFx_QueueExtraEffect(group == 2 ? 256 : 254, f);
                if (group == 2) BattleFx_StepLoopWhenDone(f);
                if (f->actionFrame == 80) {
                    // Group 2 drops flag 0 and group 3 flag 1; the other bits of actionFlags stay
                    // as they are.
                    f->actionFlags &= uint8_t(~(group == 2 ? kFxActionFlag0 : kFxActionFlag1));
                    BattleFx_ClearFighterFx(f);
                    BattleFx_SetTurnDelay(0);
                    f->actionPhase = 6;
                }
            }
            break;
        }
        default: break;
    }
}

// Takes the frame the orbit should end on and starts the second curve 35 frames before it: 97
// gives 62, the same timing as phase 2 of the grand entrance.
void BattleFx_OrbitUntil(BattleFxFighter* fighter, BattleCameraControl* control, int32_t frame) {
    OrbitStep2(control, fighter, frame - 35);
}

// Here the frame is the turning point itself, with no lead taken off, unlike BattleFx_OrbitUntil.
void BattleFx_OrbitAt(BattleFxFighter* fighter, BattleCameraControl* control, int32_t frame) {
    OrbitStep1(control, fighter, frame);
}

// The openings.

void BattleFx_PrepareOpening(BattleFxFighter* f) {
    BattleFx_SetAllSlots(Side1());
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(800);
    BattleFx_Done(f);
}

// Needs no wait for parts, as its prepare handler requests none.
void BattleFx_StartOpeningWipe(BattleFxFighter* f) {
    StartOpening(f);
    if (gBattleCamSecond != nullptr) gBattleCamSecond->preset = 0;
    BattleCam_PlaceLow(NodeOf(gBattleCamSecond), Side1(), 0);
    FinishOpeningStart(f);
}

void BattleFx_StepOpeningWipe(BattleFxFighter* f) {
    switch (f->actionPhase) {
        case 1: OpeningPhase1(true); break;
        case 2:
            if (!WipeStep(true)) return;
            // Side 1's view now has the screen, so it is placed afresh before side 1 is shown at
            // fade 0 and side 0 is hidden.
            if (gBattleCamSecond != nullptr) gBattleCamSecond->preset = 0;
            BattleCam_PlaceLow(NodeOf(gBattleCamSecond), Side1(), 0);
            BattleFx_HideFighterModel(Side1());
            BattleCam_OnlySecond();
            BattleFx_HideFighterModel(Side0());
            ShowWithAlpha0(Side1());
            f->actionFrame = 0;
            f->actionPhase = 3;
            BattleFx_SetTurnDelay(0);
            break;
        case 3:
            BattleFx_SetTurnDelay(800);
            // Restarts the count the orbit reads, so phase 4 can meet frame 1, which aims the
            // follow, and frame 5, which changes the curve.
            f->actionFrame = 0;
            OrbitStep2(gBattleCamSecond, Side1(), 5);
            f->actionPhase = 4;
            break;
        case 4:
            OrbitStep2(gBattleCamSecond, Side1(), 5);
            if (f->actionFrame != 40) break;
            // The first view is also put on program 26 with side 1 as subject, matching what
            // Side1Arrives loads into the second.
            BattleCam_LoadFirst(Side1(), 26);
            if (gBattleCamMain != nullptr) gBattleCamMain->preset = 0;
            Side1Arrives();
            f->actionPhase = 5;
            break;
        case 5: OpeningPhase5(f); break;
        default: break;
    }
}

void BattleFx_StartOpeningCurves(BattleFxFighter* f) {
    StartOpening(f);
    // The second view loses its program before the curves are loaded and started on it.
    BattleCam_ClearSecond();
    BattleCam_LoadCurves(4);
    BattleCam_StartCurves(NodeOf(gBattleCamSecond), Side1());
    FinishOpeningStart(f);
}

void BattleFx_StepOpeningCurves(BattleFxFighter* f) {
    switch (f->actionPhase) {
        case 1: OpeningPhase1(false); break;
        case 2:
            if (!WipeStep(false)) return;
            BattleFx_HideFighterModel(Side1());
            BattleCam_OnlySecond();
            // Both models stay hidden while effect 299 plays; side 1 is shown at frame 160, just
            // before its arrival row.
            HideBoth();
            f->actionFrame = 0;
            f->actionPhase = 3;
            BattleFx_SetTurnDelay(0);
            OrbitStep1(gBattleCamSecond, Side1(), 120);
            BattleFx_QueueExtraEffect(299, Side1());
            Sound_SendStageEvent(4, 1);
            break;
        case 3:
            BattleFx_SetTurnDelay(180);
            OrbitStep1(gBattleCamSecond, Side1(), 120);
            f->actionPhase = 4;
            break;
        case 4:
            // The count runs on from the zero of phase 2: sound at 107, second curve at 120,
            // arrival at 160.
            if (f->actionFrame == 107) BattleFx_ColourSound(Side1());
            OrbitStep1(gBattleCamSecond, Side1(), 120);
            if (f->actionFrame != 160) break;
            ShowWithAlpha0(Side1());
            Side1Arrives();
            f->actionPhase = 5;
            break;
        case 5: OpeningPhase5(f); break;
        default: break;
    }
}

// Each view is cleared of its program before its curves start, the upper on side 0 and the lower
// on side 1.
void BattleFx_PrepareOpeningSplit(BattleFxFighter* f) {
    PrepareViews(f, 274);
    BattleCam_SplitTopBottom();
    BattleCam_ClearFirst();
    BattleCam_StartCurves(NodeOf(gBattleCamMain), Side0());
    BattleCam_ClearSecond();
    BattleCam_StartCurves(NodeOf(gBattleCamSecond), Side1());
    HideBoth();
    BattleFx_Done(f);
}

void BattleFx_StartOpeningSplit(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    BattleFx_QueueExtraEffect(274, f);
    f->actionFrame = 0;
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_StepOpeningSplit(BattleFxFighter* f) {
    if (f->actionPhase == 1) {
        // Frame 0 sends the two sounds and skips the orbits, which begin with frame 1, where the
        // follow is aimed.
        if (f->actionFrame == 0) {
            Sound_SendStageEvent(4, 0);
            Sound_SendStageEvent(4, 1);
            return;
        }
        OrbitStep1(gBattleCamMain, Side0(), 120);
        OrbitStep1(gBattleCamSecond, Side1(), 120);
        if (f->actionFrame < 60 || gBattleCamMain == nullptr || gBattleCamSecond == nullptr) return;
        // From frame 60 the upper view gains 4 lines a frame and the lower one shrinks to match: a
        // height of 120 becomes 124, with the lower view at y 124 and 116 high. The clamp makes
        // the test for 240 exact.
        const int32_t height = std::min(240, gBattleCamMain->viewRectHeight + 4);
        gBattleCamMain->viewRectHeight = int16_t(height);
        gBattleCamSecond->viewRectY = int16_t(height);
        gBattleCamSecond->viewRectHeight = int16_t(240 - height);
        if (height == 240) {
            BattleCam_OnlyFirst();
            f->actionPhase = 2;
        } else {
            BattleCam_RestoreSplit();
        }
    } else if (f->actionPhase == 2) {
        // The count is not reset between the phases, so the growth has to be over by frame 106 for
        // this sound to be met.
        if (f->actionFrame == 107) BattleFx_ColourSound(f);
        OrbitStep1(gBattleCamMain, Side0(), 120);
        OrbitStep1(gBattleCamSecond, Side1(), 120);
        if (f->actionFrame == 160) {
            BattleCam_SingleFullScreen();
            BattleFx_SetTurnDelay(0);
            f->actionPhase = 3;
        }
    }
}

// Resets the same state as PrepareViews but clears the second view, since one view carries the
// film.
void BattleFx_PrepareOpeningSolo(BattleFxFighter* f) {
    BattleFx_SetAllSlots(Side1());
    BattleCam_ClearSecond();
    f->actionFrame = 0;
    f->actionPhase = 0;
    BattleFx_SetTurnDelay(800);
    BattleFx_RequestEffectParts(298);
    BattleCam_ClearFirst();
    BattleCam_StartCurves(NodeOf(gBattleCamMain), Side0());
    HideBoth();
    BattleFx_Done(f);
}

void BattleFx_StartOpeningSolo(BattleFxFighter* f) {
    if (!BattleFx_WaitForParts()) return;
    f->actionFrame = 0;
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_StepOpeningSolo(BattleFxFighter* f) {
    if (f->actionPhase == 1) {
        // The timing is that of the split opening moved 100 frames later: effect at 100, sound at
        // 207, second curve at 220 and end at 260, against 0, 107, 120 and 160. The orbit runs
        // alone until the effect.
        OrbitStep1(gBattleCamMain, Side0(), 220);
        if (f->actionFrame == 100) {
            BattleFx_QueueExtraEffect(298, f);
            Sound_SendStageEvent(4, 0);
            // The count keeps running into phase 2, so 207 and 260 are measured from the start of
            // the film.
            f->actionPhase = 2;
        }
    } else if (f->actionPhase == 2) {
        if (f->actionFrame == 207) BattleFx_ColourSound(f);
        OrbitStep1(gBattleCamMain, Side0(), 220);
        if (f->actionFrame == 260) {
            BattleFx_SetTurnDelay(0);
            f->actionPhase = 3;
        }
    }
}
