// The eight running coded effects, and the end of effects: the spawners cleared, the particles
// released, the sweeps over one fighter's particles, and hiding a fighter with its status shapes.
#include <cstdio>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"

// Runs up to eight coded effects through two parallel slot arrays and winds effects down when a
// move or battle scene ends. Starting an effect calls its start routine, then files its update and
// draw routines under the same slot number; the update pass frees a slot once its routine returns
// non-zero. The slot index only moves forward until a clear puts it back to 0. The particle sweeps
// share one walk over the object pool, matching particles to a fighter by the address of its
// model, and change flags instead of freeing entries.
int8_t gFxCodedSlot;
BATTLE_OVERLAY_VARIABLE(gFxCodedSlot);
FxCodedUpdate gFxCodedUpdate[kFxCodedSlots];
BATTLE_OVERLAY_VARIABLE(gFxCodedUpdate);
FxCodedDraw gFxCodedDraw[kFxCodedSlots];
BATTLE_OVERLAY_VARIABLE(gFxCodedDraw);
// Set by BattleFx_PlayEffect to tell which id form started the latest coded effect. While it is
// non-zero, the light endings (mode 0, or full 0) leave the slots running.
int32_t gFxCodedAlt;
BATTLE_OVERLAY_VARIABLE(gFxCodedAlt);

namespace {

// The particle's shape model number: its look's while its kind is 0, 1 or 7, else none (-1).
int32_t ShapeModel(const EffectParticle* p) {
    const SpawnerDef* def = BattleFx_ParticleDef(p);
    const FxLook* look = def != nullptr ? battle_fx::Checked(def->look) : nullptr;
    // The -1 equals none of the models 18, 211 and 317, so a particle without a look is never
    // taken for a status particle.
    return look != nullptr ? look->shape : -1;
}

// Visits the fighter's particles in pool order until the callback returns false. A null pool or
// null fighter visits nothing.
template <typename Each>
void ForFighter(BattleFxFighter* fighter, Each each) {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr || fighter == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* p = &pool[i];
        if (p->inUse != 0 && p->model == &fighter->model) {
            if (!each(p)) return;
        }
    }
}

void SetShapeDrawn(EffectParticle* p, bool drawn) {
    if (p->attached == nullptr) return;
    if (drawn) {
        p->attached->node.flags |= 1;
    } else {
        p->attached->node.flags &= uint8_t(~1u);
    }
}

// With kObjEndMark gone, BattleFx_StepParticleTimers ages the particle again. Flag 0x8000 asks for
// more: the particle stops being alive and its shape goes dark at once. inUse is left alone, so
// the pool entry is not freed here.
void Release(EffectParticle* p) {
    p->flags &= ~(kObjHeld | kObjEndMark);
    if ((p->flags & 0x8000) != 0) {
        p->alive = 0;
        SetShapeDrawn(p, false);
    }
}

// The keep test is asked only about held particles, and the walk covers the whole pool because the
// callback always returns true.
template <typename Keep>
void ReleaseHeld(BattleFxFighter* fighter, Keep keep) {
    ForFighter(fighter, [&keep](EffectParticle* p) {
        if ((p->flags & kObjHeld) != 0 && !keep(p)) Release(p);
        return true;
    });
}

// Indexed by the kind argument of the suspend and resume calls: kind 1 is model 317, kind 2 is
// model 18.
constexpr int32_t kStatusModels[3] = {211, 317, 18};

}  // namespace

void BattleFx_StartCodedEffect(int32_t n, int32_t argument) {
    if (n < 0 || n >= kFxCodedEffects) {
        std::fprintf(stderr, "[fx] coded effect %d is past the table\n", n);
        return;
    }
    if (auto start = reinterpret_cast<FxCodedStart>(gFxCodedStart.routines[n])) start(n, argument);
    // Read after the start routine, so a start routine that clears the slots is respected. After
    // slot 7 the index is left at 8; the next start turns that into 0 and replaces whatever slot 0
    // was running.
    const int32_t slot = gFxCodedSlot >= 0 && gFxCodedSlot < kFxCodedSlots ? gFxCodedSlot : 0;
    gFxCodedUpdate[slot] = reinterpret_cast<FxCodedUpdate>(gFxCodedUpdateTable.routines[n]);
    gFxCodedDraw[slot] = reinterpret_cast<FxCodedDraw>(gFxCodedDrawTable.routines[n]);
    gFxCodedSlot = int8_t(slot + 1);
}

void BattleFx_UpdateCodedEffects(CameraNode*) {
    for (int32_t slot = 0; slot < kFxCodedSlots; slot++) {
        // A non-zero result means finished, and both routines go together so that nothing is drawn
        // for an effect that no longer updates. A slot with a draw routine but no update is
        // skipped here and lasts until it is cleared or reused.
        if (gFxCodedUpdate[slot] != nullptr && gFxCodedUpdate[slot]() != 0) {
            gFxCodedUpdate[slot] = nullptr;
            gFxCodedDraw[slot] = nullptr;
        }
    }
}

void BattleFx_DrawCodedEffects(CameraNode*, int32_t, int32_t) {
    for (int32_t slot = 0; slot < kFxCodedSlots; slot++) {
        if (gFxCodedDraw[slot] != nullptr) gFxCodedDraw[slot]();
    }
}

void BattleFx_ClearCodedSlots() {
    gFxCodedSlot = 0;
    for (int32_t slot = 0; slot < kFxCodedSlots; slot++) {
        gFxCodedUpdate[slot] = nullptr;
        gFxCodedDraw[slot] = nullptr;
    }
}

void BattleFx_ResetCodedEffects() {
    BattleFx_ClearCodedSlots();
    gFxCodedAlt = 0;
    gFxVariant = 0;
}


void BattleFx_ResetCodedEffectsFull() {
    BattleFx_ResetCodedEffects();
    BattleFx_ResetEffectShapes();
}

// With full 0 the alternate flag and the variant keep their values, and an effect started in the
// alternate form survives.
void BattleFx_ResetCodedEffectsIf(int32_t full) {
    if (full != 0) {
        BattleFx_ResetCodedEffectsFull();
    } else if (gFxCodedAlt == 0) {
        BattleFx_ClearCodedSlots();
    }
}

void BattleFx_ClearParticles(int32_t mode) {
    switch (TurnRec_GetPlaying()->moveId) {
        // This changes only the local mode. BattleFx_EndEffects(0) during move 43 thus gets the
        // full particle clear but still follows its own mode 0 path afterwards.
        case 39: case 43: case 134: case 184: mode = 1; break;
        default: break;
    }
    if (mode == 1) BattleFx_SetSceneTint(255, 255, 255, 0);
    BattleObj_ClearAll(mode != 0);
}

void BattleFx_EndEffects(int32_t mode) {
    BattleFx_ClearSpawners();
    BattleFx_ClearParticles(mode);
    if (mode == 0) {
        if (gFxCodedAlt == 0) BattleFx_ClearCodedSlots();
        return;
    }
    BattleFx_ResetCodedEffectsFull();
    // Comes last so that the resets above cannot wipe what the follow-up starts. Other non-zero
    // modes reset just as fully but fire nothing.
    if (mode == 1) BattleFx_FireFollowUp(1);
}

void BattleFx_ClearTimedParticles(int32_t mode) {
    if (mode == 1) {
        BattleFx_ClearSpawners();
        // Replaces any extra effect already waiting; it plays when BattleFx_RunPendingExtraEffect
        // next runs. The particles are not touched in this mode.
        gFxExtraId = 287;
        gFxExtraPending = 1;
        return;
    }
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* p = &pool[i];
        // Dropping the end mark as well lets these particles resume ageing.
        if (p->inUse != 0 && (p->flags & 0x40000) != 0) p->flags &= ~(0x40000u | kObjEndMark);
    }
}

void BattleFx_ReleaseFighterParticles(BattleFxFighter* fighter) {
    ReleaseHeld(fighter, [](EffectParticle*) { return false; });
}

void BattleFx_ReleaseFighterParticlesKeepStatus(BattleFxFighter* fighter) {
    // Needed here although the walk checks for null too, because the side is looked up from the
    // fighter first.
    if (fighter == nullptr) return;
    const int32_t side = Battle_IsOpponentSide(fighter);
    const uint16_t status = BattleFx_SideStatus(side);
    const uint16_t flags = BattleFx_SideFlags(side);
    ReleaseHeld(fighter, [status, flags](EffectParticle* p) {
        const int32_t model = ShapeModel(p);
        // Status 32 has none of its low three bits set, so it keeps model 317 and releases model
        // 18. Model 211 depends on the side flags alone.
        return ((status & 7) != 0 && model == 18) || (status == 32 && model == 317) || ((flags & 4) != 0 && model == 211);
    });
}

void BattleFx_ReleaseFighterParticlesKeep211(BattleFxFighter* fighter) {
    ReleaseHeld(fighter, [](EffectParticle* p) { return ShapeModel(p) == 211; });
}

void BattleFx_SuspendStatusParticles(BattleFxFighter* fighter, int32_t kind) {
    if (kind < 0 || kind > 2) return;
    const int32_t model = kStatusModels[kind];
    ForFighter(fighter, [kind, model](EffectParticle* p) {
        if (ShapeModel(p) != model) return true;
        // Kind 2 is suspended by a flag on the particle and its shape's draw bit stays as it was;
        // kinds 0 and 1 lose the draw bit instead. BattleFx_ResumeStatusParticle must undo the
        // same one.
        if (kind == 2) {
            p->flags |= 0x100000;
        } else {
            SetShapeDrawn(p, false);
        }
        return true;
    });
}

// The fighter must not be null. Model 211 is not suspended here, whatever the side flags say.
void BattleFx_HideFighterModel(BattleFxFighter* fighter) {
    fighter->model.node.flags &= uint8_t(~kNodeActive);
    const uint16_t status = BattleFx_SideStatus(Battle_IsOpponentSide(fighter));
    if ((status & 7) != 0) BattleFx_SuspendStatusParticles(fighter, 2);
    if (status == 32) BattleFx_SuspendStatusParticles(fighter, 1);
}

void BattleFx_ShowFighterHideOther(BattleFxFighter* fighter) {
    BattleFx_ShowFighterModel(fighter);
    BattleFx_HideFighterModel(Battle_GetOtherSide(fighter));
}

void BattleFx_ResumeStatusParticle(BattleFxFighter* fighter, int32_t kind) {
    if (kind < 0 || kind > 2) return;
    const int32_t model = kStatusModels[kind];
    ForFighter(fighter, [kind, model](EffectParticle* p) {
        if (ShapeModel(p) != model) return true;
        if (kind == 2) {
            p->flags &= ~0x100000u;
            // Unlike suspending, resuming stops at the first match.
            return false;
        }
        SetShapeDrawn(p, true);
        // A match without a shape has nothing to show, so the search goes on to the next one.
        return p->attached == nullptr;
    });
}
