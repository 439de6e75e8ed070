// Idle and status poses, stale status objects, and the effect parts request.
#include "fragments/battle/effects/fighters/battle_fx_poses.h"

#include "data/species.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/animation.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Chooses what a fighter does between actions and requests the model parts that effects need. The
// idle steps first offer the frame to BattleFx_StepStatusPose, which answers 1 when a status, a
// flag or zero HP decides the pose, and fall back to row 251 when it answers 0. The requests share
// gBattleFxParts: one function files a request, and BattleFx_InstallPartsWhenReady is called until
// the parts have arrived and are registered. One-time steps end by putting BattleFx_IdleSlot in
// the running slot.
ModelPartsRequest gBattleFxParts;
BATTLE_OVERLAY_VARIABLE(gBattleFxParts);

namespace {

int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
uint16_t Flags(BattleFxFighter* f) { return BattleFx_SideFlags(Side(f)); }
uint16_t Status(BattleFxFighter* f) { return BattleFx_SideStatus(Side(f)); }
uint16_t Hp(BattleFxFighter* f) { return gBattleScene.record != nullptr ? gBattleScene.record->card[Side(f)].hp : 0; }
bool Locked(BattleFxFighter* f) { return (f->model.tex_anim.pause & 1) != 0; }

const uint8_t* Row(BattleFxFighter* f, int32_t row) {
    return f->speciesRecord != nullptr ? f->speciesRecord + row * kSpeciesRecordRowSize : nullptr;
}

// Compares animation ids, not row numbers, so two rows that name the same animation count as the
// same row.
bool RunsRow(BattleFxFighter* f, int32_t row) {
    const uint8_t* bytes = Row(f, row);
    return bytes != nullptr && f->model.anim.id == bytes[0];
}

void StartRowAnim(BattleFxFighter* f, int32_t row) {
    const uint8_t* bytes = Row(f, row);
    if (bytes != nullptr) BattleFx_StartAnimation(f, bytes[0]);
}

// Every 200 frames (the counter read as a signed 16-bit value) the row's texture animation starts
// again, from frame 0 where the model blinks.
void IdleBlink(BattleFxFighter* f, int32_t row) {
    // Fires at 0, 200, 400 and so on. Past 32767 the signed value turns negative, so after 32600
    // the next hit is 32936, which reads as -32600: one gap of 336 frames.
    if (int16_t(f->actionFrame) % 200 != 0) return;
    const uint8_t* bytes = Row(f, row);
    if (!Locked(f) && bytes != nullptr) BattleFx_StartBlink(f, int8_t(bytes[1]));
    if (!Locked(f) && BattleFx_HasNoBlinkB(&f->model) == 0) TexAnim_SetFrame(&f->model, 0);
}

void Request(int32_t n) { BattleFx_RequestParts(&gBattleFxParts, n); }

}  // namespace

// Tests bits 4, 6 and 7, while BattleFx_PollParts ignores the low six bits. A state of 0x10 is
// therefore busy here but ready there.
int32_t BattleFx_PartsBusy() { return gBattleFxParts.state & 0xD0; }

int32_t BattleFx_PollParts() {
    if (gBattleFxParts.loader != nullptr) ModelParts_Poll(&gBattleFxParts);
    return gBattleFxParts.state & ~0x3F;
}

// Returns 0 until the parts are ready, then registers them and returns 1. The trace hook hears the
// result of every poll, the unready ones too.
int32_t BattleFx_InstallPartsWhenReady() {
    const bool ready = BattleFx_PollParts() == 0;
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.load != nullptr) trace.load(ready);
    if (!ready) return 0;
    BattleFx_RegisterLoadedParts(&gBattleFxParts);
    return 1;
}

void BattleFx_RequestPartsOfList0(BattleFxFighter*) {
    BattleFx_SetTurnDelay(-1);
    Request(0);
}

void BattleFx_RequestPartsOfShownMove(BattleFxFighter* fighter) {
    BattleFx_SetTurnDelay(-1);
    Request(fighter->shownMove);
}

void BattleFx_RequestPartsForMultiHit(BattleFxFighter* fighter) {
    BattleFx_SetTurnDelay(-1);
    const int32_t move = gBattleScene.record != nullptr ? gBattleScene.record->moveId : 0;
    const int32_t effect = Move_GetEffect(move);
    // Only shown move 248 or a move with effect 77 or 29 loads its parts again; the others leave
    // with just the turn delay changed. The running effects and sound are stopped before the new
    // request.
    if (fighter->shownMove != 248 && effect != 77 && effect != 29) return;
    BattleFx_EndEffects(1);
    Sound_StopMoveEffect();
    Request(fighter->shownMove);
}

void BattleFx_RequestEffectParts(int32_t effect) { Request(effect); }

// Each actionFlags bit stands for a status object and is checked against its cause: 0x10 against
// side flag 4, 0x20 against status 32, 0x40 against the low three status bits. Clearing the bit
// together with the release makes the release happen once.
void BattleFx_DropStaleStatusObjects(BattleFxFighter* f) {
    if ((f->actionFlags & 0x10) != 0 && (Flags(f) & 4) == 0) {
        f->actionFlags &= uint8_t(~0x10);
        BattleFx_ReleaseFighterParticlesKeepStatus(f);
    }
    if ((f->actionFlags & 0x20) != 0 && Status(f) != 32) {
        f->actionFlags &= uint8_t(~0x20);
        BattleFx_ReleaseFighterParticlesKeepStatus(f);
    }
    if ((f->actionFlags & 0x40) != 0 && (Status(f) & 7) == 0) {
        f->actionFlags &= uint8_t(~0x40);
        BattleFx_ReleaseFighterParticlesKeepStatus(f);
    }
}

// Lets a different animation play to its end before row 251 starts. If row 251 is already running,
// it loops with a cry from frame 0.
void BattleFx_StepIdle(BattleFxFighter* f) {
    IdleBlink(f, 251);
    if (!Anim_IsFinished(&f->model)) return;
    if (RunsRow(f, 251)) {
        BattleFx_CryAndFrame(f, 0);
    } else {
        StartRowAnim(f, 251);
    }
}

// Unlike BattleFx_StepIdle, this cuts off another animation at once and does not wait for its end.
void BattleFx_StepRaisedIdle(BattleFxFighter* f) {
    IdleBlink(f, 262);
    if (Anim_IsFinished(&f->model) || !RunsRow(f, 262)) {
        StartRowAnim(f, 262);
        BattleFx_CryAndFrame(f, 0);
    }
}

void BattleFx_StepHiddenPose(BattleFxFighter* f) {
    if ((Flags(f) & 4) == 0) return;
    if (f->model.model == 50) BattleFx_StartRowAt(f, 258, 40);
    if (f->model.model == 51) BattleFx_StartRowAt(f, 258, 48);
}

// The first match wins, so flags 6 give the raised idle, not the hidden pose. HP is tested last,
// which means a fighter at 0 HP with a status still gets the status pose.
int32_t BattleFx_StepStatusPose(BattleFxFighter* f) {
    const uint16_t flags = Flags(f), status = Status(f);
    const int32_t species = f->model.model;
    if ((flags & 2) != 0) {
        BattleFx_StepRaisedIdle(f);
    } else if ((flags & 4) != 0 && species != 50 && species != 51) {
        BattleFx_HideFighterModel(f);
    } else if ((flags & 4) != 0) {
        BattleFx_StartRowAt(f, 258, species == 50 ? 40 : 48);
    } else if (status == 32) {
        BattleFx_StepEntranceEnd(f);
    } else if ((status & 7) != 0) {
        BattleFx_StepHoldRow261(f);
    } else if (Hp(f) != 0) {
        return 0;
    } else {
        BattleFx_HideFighterModel(f);
    }
    return 1;
}

void BattleFx_KeepIdle(BattleFxFighter* f) {
    // Row 251 starts only if no status pose applies and the current animation is not 0; animation
    // 0 is left running.
    if (BattleFx_StepStatusPose(f) == 0 && f->model.anim.id != 0) StartRowAnim(f, 251);
    BattleFx_DropStaleStatusObjects(f);
}

void BattleFx_SettleToIdle(BattleFxFighter* f) {
    BattleFx_KeepIdle(f);
    f->slots[gBattleFxSlotIndex] = BattleFx_IdleSlot;
}

void BattleFx_SettleToIdleShrunk(BattleFxFighter* f) {
    BattleFx_SettleToIdle(f);
    // The scale comes after the settling, so it holds over whatever pose was chosen.
    if ((Flags(f) & 8) != 0) f->model.scale = Vec3f{0.8f, 0.8f, 0.8f};
}

void BattleFx_StepIdleUnlessStatus(BattleFxFighter* f) {
    if (BattleFx_StepStatusPose(f) == 0) BattleFx_StepIdle(f);
}

void BattleFx_RequestSideConditionParts(BattleFxFighter* f) {
    if (gBattleFxSideConditionShown == 0) {
        BattleFx_EndEffects(1);
        const uint16_t flags = Flags(f);
        if (gBattleFxSideConditionShown == 0) {
            // One request at most, in the order 0x10, 0x20, 0x40: flags 0x60 request 286 and not
            // 285. With none of the bits set, the old effects end and nothing is requested.
            if ((flags & 0x10) != 0) {
                Request(284);
            } else if ((flags & 0x20) != 0) {
                Request(286);
            } else if ((flags & 0x40) != 0) {
                Request(285);
            }
        }
    }
    f->slots[gBattleFxSlotIndex] = BattleFx_IdleSlot;
}

void BattleFx_CreateFighters() { BattleFx_FighterModule(0); }
