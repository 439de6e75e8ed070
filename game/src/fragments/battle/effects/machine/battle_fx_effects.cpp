// Effect ids to scripts and coded effects, the pending move and extra effects, and the effect
// system's set-up, per-frame update and draw phases.
#include "fragments/battle/effects/machine/battle_fx_effects.h"

#include <cstdio>

#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/scene_draw.h"
#include "host/dl/dl.h"

// Turns effect ids into running scripts or coded effects and drives the effect system through
// set-up, update and draw. Requests wait in the move and extra variables, each with a pending
// flag, until the next update looks up their table row and plays the reference found there. Event
// 0 must come before the others because it prepares the pools they walk. Within a drawn frame,
// phase 0 has to precede phase 3, since it reserves the matrix area that the later phase writes
// into.
int32_t gFxMove;
BATTLE_OVERLAY_VARIABLE(gFxMove);
int32_t gFxMovePending;
BATTLE_OVERLAY_VARIABLE(gFxMovePending);
int32_t gFxMoveKind;
BATTLE_OVERLAY_VARIABLE(gFxMoveKind);
int32_t gFxExtraId;
BATTLE_OVERLAY_VARIABLE(gFxExtraId);
int32_t gFxExtraPending;
BATTLE_OVERLAY_VARIABLE(gFxExtraPending);
FxMatrixArea gFxMatrices;
BATTLE_OVERLAY_VARIABLE(gFxMatrices);

namespace {

using battle_fx::Be16;

// Takes the length from the array type, so the range checks follow the tables when rows are added.
// It must be used on the table itself, not on a pointer to it.
template <typename T, size_t N>
constexpr int32_t Count(const T (&)[N]) {
    return int32_t(N);
}

const FxEffectRow* EffectRow(int32_t id) {
    if (id < 0 || id >= Count(BattleFxEffectTable)) return nullptr;
    return &BattleFxEffectTable[id];
}

// Callers subtract 0x4000 before the lookup, so the index may be negative; that and an index past
// the table both give null.
const FxHalves* Indirection(const FxHalves* table, int32_t count, int32_t index) {
    return index >= 0 && index < count ? &table[index] : nullptr;
}

void PlayList(int32_t n, int32_t context) {
    if (n < 0 || n >= Count(BattleFxEffectListTable)) return;
    const uint8_t* end = nullptr;
    // The end is not passed on, because BattleFx_PlayEffectList works it out again from the lift.
    const uint8_t* list = battle_fx::Bytes(BattleFxEffectListTable[n], &end);
    if (list != nullptr) BattleFx_PlayEffectList(list, context);
}

// The second word is 64 bits wide so that it can carry a host pointer.
void Emit(uint32_t w0, uint64_t w1) { Gfx_Append(&gGfxWritePos, w0, w1); }

// A zero address or a list that does not resolve adds no command.
void CallList(uint32_t address) {
    if (address == 0) return;
    Gfx* list = dl_resolve_display_list(address);
    if (battle_fx::Valid(list)) Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
}

}  // namespace

// ---- Routing.

void BattleFx_PlayEffect(int32_t id, int32_t context) {
    id &= 0xFFFF;
    if (id < 0x2000) {
        BattleFx_RunEffectScript(id, context);
        return;
    }
    const bool alternate = (id & 0x1000) != 0;
    // 0x2005 and 0x3005 both give coded effect 5, the second with the alternate flag. 0x2020 gives
    // 32, past the 30 entries, and is refused.
    const int32_t n = id - (alternate ? 0x3000 : 0x2000);
    if (n < 0 || n >= kFxCodedEffects) {
        std::fprintf(stderr, "[fx] effect 0x%04X names coded effect %d, past the table\n", unsigned(id), n);
        return;
    }
    // Set before the start routine runs so that the routine can read it. Scripts and refused ids
    // leave it unchanged.
    gFxCodedAlt = alternate ? 1 : 0;
    BattleFx_StartCodedEffect(n, context);
}

void BattleFx_PlayEffectList(const void* list, int32_t context) {
    if (list == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(list);
    // A list outside the lift holds host-order ids and has no known length, so its terminating 0
    // is the only stop. Lifted lists are read as big-endian bytes within their block.
    if (!lift_is_lifted(p)) {
        for (const auto* id = static_cast<const uint16_t*>(list); *id != 0; id++) BattleFx_PlayEffect(*id, context);
        return;
    }
    const uint8_t* end = p + lift_bytes_from(p);
    for (; p + 2 <= end; p += 2) {
        const uint16_t id = Be16(p);
        if (id == 0) return;
        // Entries are plain ids, not references: one with bit 15 set is refused as a coded effect
        // past the table, so lists cannot nest.
        BattleFx_PlayEffect(id, context);
    }
    std::fprintf(stderr, "[fx] effect list 0x%08X runs past its block\n", lift_to_n64_address(list));
}

void BattleFx_PlayReference(uint32_t word, int32_t context) {
    word &= 0xFFFF;
    // 0x8003 plays list 3, while 0x0123 plays script 0x123.
    if ((word & 0x8000) != 0) {
        PlayList(int32_t(word & 0x7FFF), context);
    } else {
        BattleFx_PlayEffect(int32_t(word), context);
    }
}

void BattleFx_RunPendingMoveEffect() {
    if (gFxMovePending == 0) return;
    const int32_t m = gFxMove;
    const FxEffectRow* row = EffectRow(m);
    if (row != nullptr) {
        const uint32_t w = row->moveWord;
        const FxHalves* entry = nullptr;
        switch (gFxMoveKind) {
            case 0:
                // Words from 0x4000 to 0x7FFF are indirect: 0x4002 plays the first half of entry 2
                // in the second table. Anything else is already a reference.
                if ((w & 0x8000) != 0 || w < 0x4000) {
                    BattleFx_PlayReference(w, m);
                } else if ((entry = Indirection(BattleFxIndirectionSecond, Count(BattleFxIndirectionSecond),
                                                int32_t(w) - 0x4000)) != nullptr) {
                    BattleFx_PlayReference(uint16_t(entry->first), m);
                }
                break;
            case 1:
                // This kind always goes through an indirection and takes the second half, so a
                // word below 0x4000 is an index into the first table here, not an id.
                entry = (w & 0x4000) != 0
                            ? Indirection(BattleFxIndirectionSecond, Count(BattleFxIndirectionSecond), int32_t(w) - 0x4000)
                            : Indirection(BattleFxIndirectionFirst, Count(BattleFxIndirectionFirst), int32_t(w));
                if (entry != nullptr) BattleFx_PlayReference(uint16_t(entry->second), m);
                break;
            case 2: BattleFx_PlayReference(row->secondWord, m); break;
            default: break;
        }
    }
    // Cleared even when the row is missing or the kind unknown, so a bad request is not tried
    // again every frame.
    gFxMovePending = 0;
}

void BattleFx_RunPendingExtraEffect() {
    if (gFxExtraPending == 0) return;
    // The word is used without indirection; one from 0x4000 to 0x7FFF would be refused by
    // BattleFx_PlayEffect.
    if (const FxEffectRow* row = EffectRow(gFxExtraId)) BattleFx_PlayReference(row->moveWord, gFxExtraId);
    gFxExtraPending = 0;
}

// ---- The effect frame.

int32_t BattleFx_EffectProcess(int32_t event, CameraNode* view, int32_t phase) {
    switch (event) {
        case 0: BattleFx_InitEffects(); break;
        case 2: BattleFx_UpdateEffects(view); break;
        case 5: BattleFx_DrawEffects(view, phase); break;
        default: break;
    }
    return 0;
}

void BattleFx_InitEffects() {
    gFxMove = 0;
    gFxMovePending = 0;
    gFxMoveKind = 0;
    // gFxExtraId may keep its old value, as it is read only while this flag is set.
    gFxExtraPending = 0;
    for (float& v : BattleFxUnitScale) v = 1.0f;
    gFxFollowUpArmed = 0;
    for (auto& tint : gBattleObjects.ambient) tint[0] = -1, tint[1] = tint[2] = tint[3] = 255;
    BattleFx_ResetEffectRegistry();
    BattleFx_InitShapePool();
    BattleFx_InitSpawners();
    BattleObj_InitPool();
    BattleFx_ResetCodedEffects();
}

void BattleFx_StepParticleTimers() {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* p = &pool[i];
        if (p->inUse == 0) continue;
        if ((p->flags & kObjHidden) != 0) {
            if (p->showDelay != 0) p->showDelay--;
            // A delay of 3 stays hidden for two steps and shows on the third; a delay of 0 shows
            // on the first.
            if (p->showDelay != 0) continue;
            p->flags &= ~kObjHidden;
            const SpawnerDef* def = BattleFx_ParticleDef(p);
            const FxLook* look = def != nullptr ? battle_fx::Checked(def->look) : nullptr;
            if (p->attached != nullptr && look != nullptr && look->shape != 0) {
                p->attached->node.flags |= 1;
                // The animation is held until now so that it does not run on while the particle is
                // hidden.
                if (look->animation != 0) p->attached->node.option |= kObjectAdvances;
            }
        } else if ((p->flags & kObjEndMark) == 0 && p->frame < 255) {
            p->frame++;
        }
    }
}

// Passes false because BattleFx_StepParticleTimers has already counted this frame.
void BattleFx_StepParticles() { BattleObj_StepAll(false); }

void BattleFx_UpdateEffects(CameraNode* view) {
    // Runs first so that particles created later in this update are not aged in the same frame.
    // The view frame follows, ahead of the pending effects, so that they are placed with the
    // current camera. Effects start before the spawners step, which lets new spawners take their
    // first step at once.
    BattleFx_StepParticleTimers();
    BattleFx_UpdateViewFrame(view);
    BattleFx_RunPendingMoveEffect();
    BattleFx_RunPendingExtraEffect();
    BattleFx_StepSpawners();
    BattleFx_StepParticles();
    BattleFx_UpdateCodedEffects(view);
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.probe != nullptr && trace.probeActive != nullptr && trace.probeActive()) {
        uint32_t update = 0, draw = 0;
        for (int32_t slot = 0; slot < kFxCodedSlots; slot++) {
            // One bit per slot: effects in slots 0 and 2 give 5.
            update |= gFxCodedUpdate[slot] != nullptr ? 1u << slot : 0u;
            draw |= gFxCodedDraw[slot] != nullptr ? 1u << slot : 0u;
        }
        // Both flags were cleared earlier in this update, so a bit here means a request raised
        // since.
        const uint32_t pending = (gFxMovePending != 0 ? 1u : 0u) | (gFxExtraPending != 0 ? 2u : 0u);
        trace.probe(update, draw, gFxScript.position != nullptr ? 1u : 0u, pending, uint32_t(BattleObj_CountUsed()),
                    uint32_t(BattleFx_CountLiveSpawners()));
    }
}

void BattleFx_DrawEffects(CameraNode* view, int32_t phase) {
    if (phase == 0) {
        gFxMatrices.matrices = static_cast<Mtx*>(Gfx_AllocListTail(kFxMatrixAreaBytes));
        gFxMatrices.count = 0;
        return;
    }
    if (phase != 3) return;
    // Drawn before the camera's matrices are loaded below, so whatever these routines leave loaded
    // does not carry over to the particles when the camera has its own.
    BattleFx_DrawCodedEffects(view, 0, 0);
    CameraNode* camera = gSceneCurrentCamera;
    if (camera != nullptr) {
        Emit(0xDB0E0000u, camera->persp_normal);
        if (camera->persp_matrix != nullptr) {
            Emit(0xDA380007u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(camera->persp_matrix))));
        }
        if (camera->view_fixed != nullptr) {
            Emit(0xDA380005u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(camera->view_fixed))));
        }
    }
    CallList(BattleFxDrawLists[0]);
    BattleObj_DrawPass(camera);
    CallList(BattleFxDrawLists[1]);
    if (gFxMatrices.matrices != nullptr) {
        // At 64 bytes a matrix the area holds 367 whole entries, so index 366 is the last that
        // fits. It lies beyond the 364 kept for effect routines and cannot collide with theirs.
        Mtx* ortho = &gFxMatrices.matrices[kFxOrthoMatrix];
        // Gives the overlay pass 320 by 240 units with y growing upwards. It is loaded after the
        // particle pass, which needs the camera's projection.
        guOrtho(ortho, 0.0f, 320.0f, 0.0f, 240.0f, -2.0f, 2.0f, 1.0f);
        Emit(0xDA380007u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(ortho))));
    }
    BattleObj_DrawOverlay(view);
    CallList(BattleFxDrawLists[1]);
}

void BattleFx_EffectNothing() {}
