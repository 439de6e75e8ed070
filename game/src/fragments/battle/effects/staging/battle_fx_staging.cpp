// The events of a turn that are not moves: the closing events of a battle, the field and side
// conditions a turn reports (a cue effect with its stage sound at frame 2, the end at frame 71), the
// stage events (the end at frame 51), the row-271 reaction and the presentation's closing.
#include "fragments/battle/effects/staging/battle_fx_staging.h"

#include <cstring>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/staging/battle_fx_event_terms.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "game_link.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"

using namespace BattleFxTerms;

namespace {

// Any of the tests ends the delay (each is the record's own routine) and answers whether one did.
bool EndDelayIf(int32_t side, bool raised, bool status32, bool status7) {
    // Evaluation stops at the first test that answers non-zero, so the tests behind it don't run
    // and end nothing. The hidden and no-HP tests apply to every caller; the three switches add
    // the raised, status-32 and status-7 tests.
    return (raised && BattleFx_EndDelayIfRaised(side) != 0) || BattleFx_EndDelayIfHidden(side) != 0 ||
           BattleFx_EndDelayIfNoHp(side) != 0 || (status32 && BattleFx_EndDelayIfStatus32(side) != 0) ||
           (status7 && BattleFx_EndDelayIfStatus7(side) != 0);
}

// Camera program 4 into the main view with the side's fighter, and side 1 standing by.
void CloseOnFighter(BattleFxFighter* f, int32_t program) {
    // The program is 4, 8 or 9 depending on the closing event. The action copy goes to fighter 1
    // by index, not to the fighter opposite `f`, so it lands on `f` itself when `f` is fighter 1.
    BattleCam_LoadFirst(f, program);
    BattleFx_CopyAction(&gBattleScene.fighters[1], 0);
}

void Closing95(BattleFxFighter* f) {
    const int32_t side = Side(f);
    // Status 32 is tested first here, before the hidden and no-HP tests, and a hit finishes the
    // action without touching the camera or setting a delay.
    if (BattleFx_EndDelayIfStatus32(side) != 0 || BattleFx_EndDelayIfHidden(side) != 0 ||
        BattleFx_EndDelayIfNoHp(side) != 0) {
        BattleFx_Done(f);
        return;
    }
    BattleFx_SetTurnDelay(45);
    // The random number is reduced to its remainder by 7 before the preset is looked up, while
    // event 96 uses the remainder by 6. The two ranges belong to the event number passed with
    // them.
    const int32_t preset = BattleCam_ClosingPreset(95, int32_t(Rand_Next() % 7));
    SetPreset(preset);
    // Preset 5 is the odd one out: it runs camera program 12 instead of 0 and gives the other
    // fighter action 0 as well.
    if (preset != 5) {
        BattleCam_LoadFirst(f, 0);
    } else {
        BattleFx_CopyAction(Other(f), 0);
        BattleCam_LoadFirst(f, 12);
    }
    // Either status test picks action 0 for this fighter; otherwise it gets action 1.
    const bool stands = BattleFx_EndDelayIfStatus32(side) != 0 || BattleFx_EndDelayIfStatus7(side) != 0;
    BattleFx_CopyAction(f, stands ? 0 : 1);
}

// The cue of a field event, its stage sound (-1 none) and the effect whose parts it asks for (-1
// none).
struct FieldCue {
    int16_t event, cue, sound, parts;
};
// Example: event 60 queues cue 257 with sound 11 and asks for no parts, while event 86 has a cue
// and parts but no sound. Events 71 and 75 have no row. BattleFx_StepFieldEvent handles 69 and 89
// in branches of their own, so changing their cue or sound here alone does not change what they
// play.
constexpr FieldCue kFieldCues[] = {
    {6, 264, 24, 264},   {60, 257, 11, -1},  {61, 257, 11, -1},  {62, 258, 13, -1},  {63, 259, 14, -1},
    {64, 266, 20, 266},  {65, 252, 15, 252}, {66, 253, 16, 253}, {67, 265, 19, 265}, {68, 257, 11, -1},
    {69, 261, 30, -1},   {70, 267, 22, 267}, {72, 293, 21, 293}, {73, 271, 25, 271}, {74, 269, 29, 269},
    {76, 255, 34, 255},  {77, 270, 29, 270}, {78, 272, 31, 272}, {79, 273, 15, 273}, {80, 280, 35, 280},
    {81, 279, 33, 279},  {82, 277, 33, 277}, {83, 278, 33, 278}, {84, 276, 33, 276}, {85, 291, 37, 291},
    {86, 295, -1, 295},  {87, 296, 46, 296}, {88, 297, 36, 297}, {89, -1, 47, 195},
};

const FieldCue* FieldCueOf(int32_t event) {
    // The first matching row wins, so an event must be listed once. The answer is null for an
    // event without a row, and both callers test for that.
    for (const FieldCue& c : kFieldCues) {
        if (c.event == event) return &c;
    }
    return nullptr;
}

// This test and SettlesWithGroupPreset share no event and together cover exactly the events in
// kFieldCues. An event added to the table must be added to one of them too, or
// BattleFx_StartFieldEvent neither keeps the fighter idle nor picks a preset for it.
bool SettlesWithPresetZero(int32_t e) {
    return e == 6 || e == 60 || e == 61 || e == 73 || e == 85 || e == 87 || e == 88 || e == 89;
}
bool SettlesWithGroupPreset(int32_t e) {
    return (e >= 62 && e <= 70) || e == 72 || e == 74 || (e >= 76 && e <= 84) || e == 86;
}

// A preset of group 40 other than the one before. A group whose every entry equals it keeps the
// last draw rather than drawing for ever.
void DrawDifferentPreset() {
    if (gBattleCamMain == nullptr) return;
    // The old preset has to be saved before the first draw, because BattleCam_ChoosePreset reports
    // its choice through the same field.
    const int16_t before = gBattleCamMain->preset;
    for (int i = 0; i < 64; i++) {
        BattleCam_ChoosePreset(gBattleCamMain, 40);
        if (gBattleCamMain->preset != before) return;
    }
}

// The stage tables are indexed by the event minus 48. Event 50 gives index 2, so cue 263 with
// sound 27. A cue number is also the number of the effect whose parts are requested.
constexpr int16_t kStageCues[7] = {275, 262, 263, 288, 289, 287, 268};
constexpr int16_t kStageSounds[7] = {28, 26, 27, 42, 26, 41, 23};
// These are the sounds stopped at the end, for events 48 to 53; event 54 stops none, hence six
// entries. They differ from the started sounds at index 3 (42 started, 28 stopped) and index 5 (41
// and 27), so one table cannot serve both purposes.
constexpr int16_t kStageLoops[6] = {28, 26, 27, 28, 26, 27};

// The record is a flat array of fixed-size rows. Only a missing record is caught, with null; the
// row number is not checked, so callers must pass one inside the record.
const uint8_t* Row(BattleFxFighter* f, int32_t row) {
    return f->speciesRecord != nullptr ? f->speciesRecord + row * kSpeciesRecordRowSize : nullptr;
}
// The byte comes back unsigned, 0 to 255, and as 0 when there is no record. Callers that need a
// signed value cast it themselves: 255 becomes -1, which stands for no texture animation in the
// row-271 code.
int32_t RowByte(BattleFxFighter* f, int32_t row, int32_t byte) {
    const uint8_t* r = Row(f, row);
    return r != nullptr ? r[byte] : 0;
}

// Clears two separate bits of the flag byte, resumes the texture animation, then releases the
// particles. The casts keep each mask to eight bits: the complement of 0x40 is 0xBF, so the other
// bits survive.
void ReleaseKeeping211(BattleFxFighter* f) {
    f->actionFlags &= uint8_t(~kFxActionFlag0);
    TexAnim_Resume(&f->model);
    f->actionFlags &= uint8_t(~0x40);
    BattleFx_ReleaseFighterParticlesKeep211(f);
}

// The phase passed is 3 or 5, and BattleFx_StepRow271 has no case for either, so later steps leave
// the fighter alone.
void EnterRow271End(BattleFxFighter* f, int32_t phase) {
    f->actionPhase = uint8_t(phase);
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(0);
    BattleFx_ClearFighterFx(f);
}

}  // namespace

// Closing events.

void BattleFx_StartClosingEvent(BattleFxFighter* f) {
    // Until the parts are ready the handler returns with nothing changed and can simply be called
    // again.
    if (!BattleFx_WaitForParts()) return;
    // The side condition is shown once: the variable is set even when none of the three bits is
    // up, and nothing here clears it. The bits rank 0x10, 0x20, 0x40, so flags of 0x30 queue
    // effect 284 and not 286.
    if (gBattleFxSideConditionShown == 0) {
        const uint16_t flags = Flags(f);
        if ((flags & 0x10) != 0) {
            BattleFx_QueueExtraEffect(284, f);
        } else if ((flags & 0x20) != 0) {
            BattleFx_QueueExtraEffect(286, f);
        } else if ((flags & 0x40) != 0) {
            BattleFx_QueueExtraEffect(285, f);
        }
        gBattleFxSideConditionShown = 1;
    }
    const int32_t side = Side(f);
    switch (Event()) {
        case 92:
            BattleFx_SetTurnDelay(300);
            CloseOnFighter(f, 4);
            break;
        case 93:
        case 94:
            BattleFx_SetTurnDelay(300);
            CloseOnFighter(f, Event() == 93 ? 8 : 9);
            break;
        case 95: Closing95(f); break;
        case 96:
            // The events differ in what ends them early: 96 tests raised, hidden and no HP, 97
            // adds status 32, and 98 and 99 add status 7 as well.
            if (EndDelayIf(side, true, false, false)) {
                BattleFx_Done(f);
                break;
            }
            BattleFx_SetTurnDelay(61);
            SetPreset(BattleCam_ClosingPreset(96, int32_t(Rand_Next() % 6)));
            BattleCam_LoadFirst(f, 0);
            BattleFx_CopyAction(f, 0);
            break;
        case 97:
            if (EndDelayIf(side, true, true, false)) {
                BattleFx_Done(f);
                break;
            }
            BattleFx_SetTurnDelay(61);
            BattleCam_LoadFirst(f, 7);
            BattleFx_CopyAction(f, 0);
            break;
        case 98:
            if (EndDelayIf(side, true, true, true)) {
                BattleFx_Done(f);
                break;
            }
            BattleFx_SetTurnDelay(100);
            BattleCam_LoadFirst(f, 14);
            // The copied action goes to the other fighter here, and this fighter's own action is
            // closed with BattleFx_Done.
            BattleFx_CopyAction(Other(f), 0);
            BattleFx_Done(f);
            break;
        case 99:
            if (EndDelayIf(side, true, true, true)) {
                BattleFx_Done(f);
                break;
            }
            // Preset 39 must be rewritten before it is selected and the camera program loaded. If
            // the shot can't be loaded, the preset keeps the numbers it had and the event goes on
            // with them.
            BattleFx_LoadSpeciesShot(f);
            BattleFx_SetTurnDelay(50);
            SetPreset(39);
            BattleCam_LoadFirst(f, 12);
            BattleFx_CopyAction(&gBattleScene.fighters[0], 0);
            BattleFx_CopyAction(&gBattleScene.fighters[1], 0);
            break;
        case 100:
            BattleFx_SetTurnDelay(80);
            BattleCam_LoadFirst(f, 28);
            BattleFx_CopyAction(&gBattleScene.fighters[1], 0);
            break;
        case 104:
            Announcer_OnBattleEndQuiet();
            BattleFx_SetTurnDelay(150);
            CloseOnFighter(f, 4);
            break;
        case 105:
            BattleFx_SetTurnDelay(150);
            Announcer_OnBattleWon();
            CloseOnFighter(f, 4);
            break;
        default: break;
    }
}

void BattleFx_LoadSpeciesShot(BattleFxFighter* f) {
    // The shots are indexed by the species itself; 0 and numbers past the models name no shot.
    const int32_t species = f->model.model;
    if (species < 1 || species > 255) return;
    // Each species has 16 bytes. Species 1 lies at offset 0xE0A0 of the block and species 255 at
    // 0xF080, so the 24-bit mask cuts nothing off in the accepted range.
    const uint32_t start = kBattleDataBlock + ((uint32_t(species) * 16 + 0xE090) & 0xFFFFFF);
    uint8_t bytes[16];
    // Reading into a local buffer first means a failed read leaves the preset table untouched.
    if (!Rom_Read(bytes, start, start + sizeof bytes, 0)) return;
    // The shared table itself is changed, not a copy, so whatever uses preset 39 afterwards sees
    // this species' shot.
    std::memcpy(&BattleCamPresetTable[39 * kCamPresetRowSize], bytes, sizeof bytes);
}

// Field and condition events.

void BattleFx_BeginFieldEvent(BattleFxFighter* f) {
    BattleCam_SingleFullScreen();
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_SetTurnDelay(80);
    f->actionFrame = 0;
    // Phase 1 means the parts have not been requested yet. BattleFx_StartFieldEvent and
    // BattleFx_StepFieldEvent do nothing in this phase; BattleFx_RequestFieldEventParts moves it
    // to 2 and so lets them run.
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_RequestFieldEventParts(BattleFxFighter* f) {
    // Renewed on every pass, before the frame test, so the delay is back at 80 each time while the
    // two frames go by.
    BattleFx_SetTurnDelay(80);
    if (f->actionFrame < 2) return;
    f->actionPhase = 2;
    const FieldCue* cue = FieldCueOf(Event());
    // An event without a row, or with -1 for its parts, requests nothing but still moves on. Event
    // 89 has no cue yet does request parts, those of 195.
    if (cue != nullptr && cue->parts >= 0) BattleFx_RequestEffectParts(cue->parts);
    BattleFx_Done(f);
}

void BattleFx_StartFieldEvent(BattleFxFighter* f) {
    if (f->actionPhase == 1) return;
    if (!BattleFx_WaitForParts()) return;
    BattleFx_DecoyBack(f);
    // The frame count starts again once the parts are there, so the cue at frame 2 and the end at
    // frame 71 don't depend on how long loading took.
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(80);
    BattleFx_StepOtherToIdle(f);
    BattleFx_EndEffects(1);
    const int32_t event = Event();
    if (SettlesWithPresetZero(event)) {
        SetPreset(0);
        BattleFx_KeepIdle(f);
    } else if (SettlesWithGroupPreset(event)) {
        BattleFx_KeepIdle(f);
        DrawDifferentPreset();
        // The announcer reacts to event 79 only when the recorded move is 174.
        if (event == 79 && RecordMove() == 174) Announcer_ReactToEvent(Side(f), 174, f->model.model, 1);
    }
    // Runs after BattleFx_KeepIdle so that the status handling comes last. The status must equal
    // 32 exactly for the first branch; the low-status test is reached only when it does not.
    if (Status(f) == 32) {
        BattleFx_StepEntranceEnd(f);
    } else if (StatusLow(f)) {
        BattleFx_StepHoldRow261(f);
    }
    // Comes after the preset has been chosen, so program 0 starts with that choice in place.
    BattleCam_LoadFirst(f, 0);
    BattleFx_Done(f);
}

void BattleFx_StepFieldEvent(BattleFxFighter* f) {
    if (f->actionPhase == 1 || BattleFx_PartsBusy() != 0) return;
    const int32_t event = Event();
    if (f->actionFrame == 2) {
        Flags01();
        const FieldCue* cue = FieldCueOf(event);
        // Events 89 and 69 are tested before the table row is used: 89 plays move effect 195 in
        // place of a cue, and 69 shows nothing on a hidden fighter.
        if (event == 89) {
            BattleFx_StartMoveEffect(195, f, Other(f));
            Sound_SendStageEvent(47, 0);
        } else if (event == 69) {
            if (!Hidden(f)) {
                BattleFx_QueueExtraEffect(261, f);
                Sound_SendStageEvent(30, 0);
                BattleFx_StartMotion(f, 16);
            }
        } else if (cue != nullptr) {
            BattleFx_QueueExtraEffect(cue->cue, f);
            // A sound of -1 leaves the cue silent, as for event 86.
            if (cue->sound >= 0) Sound_SendStageEvent(cue->sound, 0);
        }
    }
    if (event == 69 && f->actionFrame >= 2) BattleFx_StepMotion(f, 16);
    BattleFx_KeepIdle(f);
    if (StatusLow(f)) BattleFx_StepLoopWhenDone(f);
    // The frame is compared for equality, so the closing runs on one frame only. Both action flags
    // are cleared in a single mask, and only the sounds of events 69 and 80 are stopped
    // explicitly.
    if (f->actionFrame == 71) {
        BattleFx_EndEffects(1);
        f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
        BattleFx_ClearFighterFx(f);
        BattleFx_SetTurnDelay(0);
        BattleFx_Done(f);
        if (event == 69) Sound_StopStageEvent(30);
        if (event == 80) Sound_StopStageEvent(35);
    }
}

// Stage events 48 to 54.

void BattleFx_BeginStageEvent(BattleFxFighter* f) {
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_SetTurnDelay(80);
    f->actionFrame = 0;
    // Phase 1 holds back BattleFx_StartStageEvent and BattleFx_StepStageEvent until the parts are
    // requested, as for field events. The camera's screen layout is not reset here.
    f->actionPhase = 1;
    BattleFx_Done(f);
}

void BattleFx_RequestStageEventParts(BattleFxFighter* f) {
    if (f->actionFrame < 2) return;
    f->actionPhase = 2;
    BattleFx_SetTurnDelay(80);
    const int32_t n = Event() - 48;
    // The range test protects the table index: event 48 gives 0 and event 54 gives 6. Any other
    // event requests nothing.
    if (n >= 0 && n <= 6) BattleFx_RequestEffectParts(kStageCues[n]);
    // Events 48 to 53 involve both fighters, so both go idle and the camera takes program 29
    // unless the view is locked. Event 54 concerns `f` alone and is set up in
    // BattleFx_StartStageEvent.
    if (n >= 0 && n <= 5) {
        BattleFx_KeepIdle(&gBattleScene.fighters[0]);
        BattleFx_KeepIdle(&gBattleScene.fighters[1]);
        if (!ViewLocked()) BattleCam_LoadFirst(f, 29);
    }
    BattleFx_Done(f);
}

void BattleFx_StartStageEvent(BattleFxFighter* f) {
    if (f->actionPhase == 1) return;
    if (!BattleFx_WaitForParts()) return;
    f->actionFrame = 0;
    BattleFx_SetTurnDelay(100);
    if (Event() == 54) {
        BattleFx_DecoyBack(f);
        BattleFx_KeepIdle(f);
        BattleFx_CameraProgram(f, 0, 0);
        // Motion 23 is started here and advanced in BattleFx_StepStageEvent; the two numbers must
        // stay the same.
        BattleFx_StartMotion(f, 23);
    }
    BattleFx_Done(f);
}

void BattleFx_StepStageEvent(BattleFxFighter* f) {
    if (f->actionPhase == 1 || BattleFx_PartsBusy() != 0) return;
    const int32_t n = Event() - 48;
    // Events outside 48 to 54 leave before any table is indexed, which also means the closing at
    // frame 51 is not reached for them.
    if (n < 0 || n > 6) return;
    if (f->actionFrame == 2) {
        Flags01();
        BattleFx_QueueExtraEffect(kStageCues[n], f);
        Sound_SendStageEvent(kStageSounds[n], 0);
    }
    if (n == 6) {
        BattleFx_StepMotion(f, 23);
        BattleFx_StepIdleUnlessStatus(f);
    } else {
        BattleFx_StepIdleUnlessStatus(&gBattleScene.fighters[0]);
        BattleFx_StepIdleUnlessStatus(&gBattleScene.fighters[1]);
    }
    if (f->actionFrame == 51) {
        // Effects are ended here only for event 54; events 48 to 53 stop their stage sound
        // instead.
        if (n == 6) BattleFx_EndEffects(1);
        f->actionFlags &= uint8_t(~(kFxActionFlag0 | kFxActionFlag1));
        BattleFx_ClearFighterFx(f);
        BattleFx_SetTurnDelay(0);
        if (n <= 5) Sound_StopStageEvent(kStageLoops[n]);
        BattleFx_Done(f);
    }
}

// The row-271 reaction.

void BattleFx_BeginRow271(BattleFxFighter* f) {
    f->actionFrame = 0;
    // A visible fighter goes through phases 0, 1 and 2 and ends in 3. A hidden one jumps to 4,
    // holds its status pose for 60 frames and ends in 5.
    f->actionPhase = 0;
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleFx_StepOtherToIdle(f);
    BattleFx_SetTurnDelay(600);
    if (Hidden(f)) {
        BattleFx_StepStatusPose(f);
        BattleFx_CameraProgram(f, 0, 0);
        ReleaseKeeping211(f);
        f->actionPhase = 4;
        Flags01();
    } else {
        BattleCam_LoadFirst(f, 7);
        BattleFx_StartRow(f, 251);
        // Row 261 at frame 20 is the default. It stays for a fighter that cannot blink and for one
        // whose row 271 names no texture animation.
        int32_t row = 261, frame = 20;
        if (BattleFx_HasNoBlinkA(f) == 0) {
            const int32_t texture = int8_t(RowByte(f, 271, 1));
            BattleFx_StartBlink(f, texture);
            if (texture >= 0) {
                const void* header = f->model.tex_anim.header;
                row = 251;
                // The header is read after BattleFx_StartBlink, so the frames counted are those of
                // the texture animation in place after that call. With 10 frames the row starts at
                // 64; without a header, at 54.
                frame = (header != nullptr ? int32_t(anim_frame_count(header)) : 0) + 54;
            }
        }
        BattleFx_StartRowAtLoop(f, row, frame);
        BattleFx_StepHoldRow261(f);
    }
    BattleFx_Done(f);
}

void BattleFx_StepRow271(BattleFxFighter* f) {
    // This picks the channel for the whole reaction: a fighter without blinking plays the body
    // animation from byte 0 of the row, the others the texture animation from byte 1. Phase 1
    // waits on the same channel that phase 0 started.
    const bool plain = BattleFx_HasNoBlinkA(f) != 0;
    switch (f->actionPhase) {
        case 0:
            if (f->actionFrame != 20) break;
            ReleaseKeeping211(f);
            if (plain) {
                BattleFx_StartAnimation(f, RowByte(f, 271, 0));
                BattleFx_CryAndFrame(f, 0);
            } else {
                BattleFx_StartBlink(f, int8_t(RowByte(f, 271, 1)));
            }
            f->actionPhase = 1;
            break;
        case 1:
            if (plain) {
                if (!Anim_IsFinished(&f->model)) break;
                BattleFx_StartAnimation(f, RowByte(f, 251, 0));
                BattleFx_CryAndFrame(f, 0);
            } else {
                if (BattleFx_BlinkDone(&f->model) == 0) break;
                BattleFx_StartBlink(f, int8_t(RowByte(f, 251, 1)));
            }
            // Phase 2 counts its 30 frames from here, so the reaction may last as long as its
            // animation needs.
            f->actionFrame = 0;
            f->actionPhase = 2;
            Flags01();
            break;
        case 2:
            if (f->actionFrame != 30) break;
            BattleFx_TraceVisualActor(f);
            EnterRow271End(f, 3);
            break;
        case 4:
            BattleFx_StepStatusPose(f);
            if (f->actionFrame != 60) break;
            BattleFx_TraceVisualActor(f);
            EnterRow271End(f, 5);
            break;
        default: break;
    }
}

void BattleFx_EndPresentationEvent(BattleFxFighter* f) {
    // Unlike the events above, nothing here sets the delay back to 0 afterwards.
    BattleFx_SetTurnDelay(62);
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    BattleCam_SingleFullScreen();
    BattleFx_Done(f);
}
