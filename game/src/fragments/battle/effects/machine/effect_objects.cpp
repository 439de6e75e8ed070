// The effect-object pool: allocation, clears, the per-frame update by kind, keyframe tracks and
// drawing.
#include "fragments/battle/effects/machine/effect_objects.h"

#include <cstdio>
#include <cstring>

#include "battle_records/beam_phase.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "fragments/battle_helpers/battle_helpers.h"
#include "fragments/model_library/model_library.h"
#include "kernel/heap.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/dl/dl.h"
#include "graphics/display_list.h"

// Hands out, advances, retires and draws short-lived battle effects held in one shared array of
// slots. The pool has to be set up first; an allocated slot is then filled in by its caller, above
// all its kind, which picks the update and tells which member of the definition union is read. An
// update pass runs the kind's step, counts the frame and removes what has died, so a step only has
// to clear alive to end an object. Colour steps sample keyframe tracks and write to the screen, a
// model, the ambient triplets or the object's own colour bytes, which materials may read while
// drawing.
BattleObjPool gBattleObjects;
BATTLE_OVERLAY_VARIABLE(gBattleObjects);

namespace {

constexpr uint32_t kPoolBytes = uint32_t(kBattleObjCount) * sizeof(EffectParticle);
static_assert(kPoolBytes == 52800);

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The host bytes of an address of the effect data, or null (with the one line) when it does not
// resolve. Address 0 is no data and says nothing.
const uint8_t* EffectData(uint32_t address) {
    if (address == 0) return nullptr;
    uint64_t pointer = Seg_ToPointer(address);
    // A result with nothing in its upper 32 bits counts as unresolved, so host data is accepted
    // only from 4 GiB upwards.
    if (pointer >> 32 == 0) {
        std::fprintf(stderr, "[battle] effect data 0x%08X\n", address);
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(pointer);
}

// Reading 0 as 1 keeps the modulo in the samplers from dividing by zero and keeps length - 1 from
// going negative.
int32_t Length(const EffectTrackView* track) { return track->length != 0 ? track->length : 1; }

// The scale as a percentage: 100 when there is no model to follow, so UpdateScale then leaves
// baseScale as it is.
int32_t ModelScale(const EffectParticle* object) {
    if (object->model == nullptr) return 100;
    if (object->modelPart >= 252 && object->modelPart <= 299) {
        return BattleFx_GetModelPartValue(object->model, object->modelPart);
    }
    return BattleFx_GetModelSize(object->model);
}

// prevLink addresses either a list head or the predecessor's next field, so an object leaves its
// list without anyone knowing the head. An object in no list has a null prevLink, and its
// neighbours are then not touched.
void Unlink(EffectParticle* object) {
    if (object->prevLink != nullptr) {
        *object->prevLink = object->next;
        if (object->next != nullptr) object->next->prevLink = object->prevLink;
    }
    object->next = nullptr;
    object->prevLink = nullptr;
}

// A dying object: its shape released, flags and alive cleared, unlinked, its slot free.
void Die(EffectParticle* object) {
    BattleFx_RemoveParticleShape(object);
    object->attached = nullptr;
    BattleObj_Free(object);
}

// Samples a colour track of the template at min(frame, length - 1) into out; false without one.
bool SampleClamped(uint32_t address, int32_t frame, uint8_t out[4]) {
    EffectTrackView track;
    if (!Track_Read(address, &track)) return false;
    int32_t last = Length(&track) - 1;
    Track_SampleColor(out, &track, frame < last ? frame : last);
    return true;
}

}  // namespace

void BattleObj_InitPool() {
    gBattleObjects.objects = static_cast<EffectParticle*>(Heap_Alloc(kPoolBytes, 0));
    // Zeroing makes inUse 0 in each slot, which is what Alloc looks for. If the allocation fails,
    // objects stays null and the functions that walk the pool return early.
    if (gBattleObjects.objects != nullptr) std::memset(gBattleObjects.objects, 0, kPoolBytes);
    gBattleObjects.cursor = 0;
    gBattleObjects.drawPass = 0;
}

// Sets the motion, timing and colour defaults only. kind, model, attached, the definition pointer,
// modelPart and accelPercent keep the values of the slot's previous use until the caller sets
// them.
void BattleObj_Reset(EffectParticle* object) {
    object->inUse = 1;
    object->alive = 1;
    object->next = nullptr;
    object->prevLink = nullptr;
    object->flags = 0;
    object->position = object->offset = object->origin = object->velocity = object->trackOffset = Vec3f{};
    object->speed = 0.0f;
    object->accel = 0;
    object->value = 0;
    object->scale = object->baseScale = 1.0f;
    for (int32_t i = 0; i < 3; i++) object->angles[i] = 0, object->angleSteps[i] = 0;
    object->frame = 0;
    object->frameByte = 0;
    object->showDelay = 0;
    // Both colours white with alpha 255 (the bytes between them as the presentation expects).
    std::memset(&object->unused151, 255, 6);
    object->colors[5] = 0;
    // Five bytes from 7 cover the second colour whole and, since the colours overlap, the first
    // two bytes of the fourth, which begins at 10.
    std::memset(&object->colors[7], 255, 5);
    object->colors[12] = 0;
    object->unused168[1] = 0;
}

// The search starts at the cursor, one past the last slot given out, so a freed slot is usually
// not reused at once. Taking slot 299 puts the cursor back to 0. After 300 used slots it gives
// null and leaves the cursor alone, so callers have to expect null.
EffectParticle* BattleObj_Alloc() {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return nullptr;
    int32_t index = gBattleObjects.cursor;
    for (int32_t n = 0; n < kBattleObjCount; n++) {
        EffectParticle* object = &pool[index];
        if (object->inUse == 0) {
            BattleObj_Reset(object);
            gBattleObjects.cursor = index + 1 < kBattleObjCount ? index + 1 : 0;
            return object;
        }
        index = index + 1 < kBattleObjCount ? index + 1 : 0;
    }
    return nullptr;
}

EffectParticle* func_84100328() { return BattleObj_Alloc(); }

// Gives back the slot but not the attached shape; Die releases that before it calls this.
void BattleObj_Free(EffectParticle* object) {
    object->flags = 0;
    object->alive = 0;
    Unlink(object);
    object->inUse = 0;
}

void BattleObj_ClearAll(bool all) {
    // The stage scenes of four moves always clear everything.
    switch (TurnRec_GetPlaying()->moveId) {
        case 39: case 43: case 134: case 184: all = true; break;
        default: break;
    }
    // The triplets are reset even by a partial clear and even without a pool; -1 in the first
    // value marks the reset until UpdateAmbient writes 0 there.
    for (auto& triplet : gBattleObjects.ambient) triplet[0] = -1, triplet[1] = triplet[2] = triplet[3] = 255;
    // A full clear also undoes what the light and screen colour kinds left behind: they write
    // straight to the model and the screen, so removing the objects alone would leave the tint.
    if (all) {
        for (int32_t side = 0; side < 2; side++) {
            if (ModelObject* model = BattleFx_GetFighterModel(side)) {
                Obj3D_SetColor(model, 255, 255, 255, 255);
                Obj3D_SetFade(model, 255);
            }
        }
        BattleFx_SetScreenColor(0, 0, 0, 0);
    }
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* object = &pool[i];
        // Held objects are passed over before all is looked at, so a full clear spares them too;
        // kObjKeep protects only against a partial one.
        if (object->inUse == 0 || (object->flags & kObjHeld) != 0) continue;
        if (!all && (object->flags & kObjKeep) != 0) continue;
        Die(object);
    }
}

int32_t BattleObj_CountUsed() {
    int32_t count = 0;
    if (gBattleObjects.objects == nullptr) return 0;
    for (int32_t i = 0; i < kBattleObjCount; i++) count += gBattleObjects.objects[i].inUse != 0 ? 1 : 0;
    return count;
}

void BattleObj_SetFlags(EffectParticle* object, uint32_t mask) { fragment27(&object->flags, mask); }
void BattleFlags_Clear(EffectParticle* object, uint32_t mask) { Flags_ClearBits(&object->flags, mask); }
void BattleObj_ToggleFlags(EffectParticle* object, uint32_t mask) { Flags_ToggleBits(&object->flags, mask); }
// Only marks the object: its slot and shape stay until the next StepAll finds it dead, after one
// more update of its kind.
void BattleObj_Kill(EffectParticle* object) { object->alive = 0; }
void BattleObj_Stop(EffectParticle* object) { object->alive = 0; }

bool BattleObj_IsDead(const EffectParticle* object) {
    if (object->alive == 0) return true;
    // StepAll stops counting at 255, so this value is a lasting end state. An object that starts
    // at 0 and is counted each time gets here on its 255th update.
    if (object->frame == 255 && (object->flags & kObjKeep) == 0) return true;
    return (object->flags & kObjLife) != 0 && object->position.y <= 0.0f;
}

// ---- Tracks.

bool Track_Read(uint32_t address, EffectTrackView* out) {
    const uint8_t* bytes = EffectData(address);
    if (bytes == nullptr) return false;
    out->mode = bytes[0];
    out->clamp = bytes[1];
    out->length = bytes[2];
    out->keyCount = bytes[3];
    uint32_t times = Be32(bytes + 4);
    uint32_t values = Be32(bytes + 8);
    out->times = times != 0 ? EffectData(times) : nullptr;
    out->values = EffectData(values);
    return out->values != nullptr && (times == 0 || out->times != nullptr);
}

int32_t Track_FindKey(const EffectTrackView* track, int32_t frame) {
    int32_t count = track->keyCount;
    if (count <= 1 || track->times == nullptr) return count > 0 ? count - 1 : 0;
    if (track->clamp == 0) frame %= Length(track);
    // With times 0, 10, 20, length 30 and no clamp, frame 34 wraps to 4 and gives key 0, while
    // frame 25 lies in no interval and gives key 2. A frame before the first time also ends at the
    // last key, so the samplers never extrapolate.
    for (int32_t k = 0; k + 1 < count; k++) {
        if (int16_t(Be16(track->times + 2 * k)) <= frame && frame < int16_t(Be16(track->times + 2 * (k + 1)))) {
            return k;
        }
    }
    return count - 1;
}

// Note the argument order: x1 comes last, after both y values. For x 5 between 0 and 10 and y from
// 10 to 25, the slope is 1.5 and 17.5 becomes 17. Testing x == x0 first makes two keys at the same
// time give y0 there.
int32_t Math_LerpInt(int16_t x, int16_t x0, int16_t y0, int16_t y1, int16_t x1) {
    if (x == x0) return y0;
    if (x1 == x0) return y1;
    float slope = float(y1 - y0) / float(x1 - x0);
    return int32_t(float(x - x0) * slope + float(y0));
}

void Track_SampleColor(uint8_t out[4], const EffectTrackView* track, int32_t frame) {
    if (track->times == nullptr) {
        std::memcpy(out, track->values, 4);
        return;
    }
    int32_t key = Track_FindKey(track, frame);
    const uint8_t* a = track->values + 4 * key;
    if (track->mode == 0 || key + 1 >= track->keyCount) {
        std::memcpy(out, a, 4);
        return;
    }
    // The beams' jitter takes the position of a colour between two keys as its phase.
    beam_predict_set_phase(uint32_t(int32_t(int16_t(frame))), 0x841007D8u);
    // FindKey wrapped only its own copy, so the frame is wrapped again before it is compared with
    // key times. This has to follow the phase call, which takes the unwrapped frame.
    if (track->clamp == 0) frame %= Length(track);
    int16_t t0 = int16_t(Be16(track->times + 2 * key));
    int16_t t1 = int16_t(Be16(track->times + 2 * (key + 1)));
    for (int32_t c = 0; c < 4; c++) out[c] = uint8_t(Math_LerpInt(int16_t(frame), t0, a[c], a[4 + c], t1));
}

// Works like Track_SampleColor with one signed 16-bit value per key, but sets no beam phase.
int32_t Track_SampleValue(const EffectTrackView* track, int32_t frame) {
    if (track->times == nullptr) return int16_t(Be16(track->values));
    int32_t key = Track_FindKey(track, frame);
    int16_t y0 = int16_t(Be16(track->values + 2 * key));
    if (track->mode == 0 || key + 1 >= track->keyCount) return y0;
    if (track->clamp == 0) frame %= Length(track);
    return Math_LerpInt(int16_t(frame), int16_t(Be16(track->times + 2 * key)), y0,
                        int16_t(Be16(track->values + 2 * (key + 1))), int16_t(Be16(track->times + 2 * (key + 1))));
}

// ---- Per-kind updates.

void BattleObj_UpdateColor(EffectParticle* object) {
    if (object->templ == nullptr) return;
    EffectTrackView track;
    if (!Track_Read(object->templ->colorTrack, &track)) return;
    // Only a track with key times ends its object: length 20 samples frames 0 to 19 and clears
    // alive at 20, whatever kObjKeep says. A single-colour track leaves the end to the frame count
    // or the flags.
    if (track.times != nullptr && object->frame >= Length(&track)) {
        object->alive = 0;
        return;
    }
    uint8_t color[4];
    Track_SampleColor(color, &track, object->frame);
    if (object->kind == 2) {
        BattleFx_SetScreenColor(color[0], color[1], color[2], color[3]);
    } else {
        std::memcpy(&object->colors[7], color, 4);
    }
}

void BattleObj_UpdateLightColor(EffectParticle* object) {
    const EffectTemplate* templ = object->templ;
    if (templ == nullptr) return;
    uint8_t color[4];
    if (!SampleClamped(templ->colorTrack, object->frame, color)) return;
    // The colour track's own alpha is the default; the second track replaces it when it can be
    // read. Only the alpha of that second sample is used.
    uint8_t alpha[4] = {0, 0, 0, color[3]};
    SampleClamped(templ->envTrack, object->frame, alpha);
    if (object->model != nullptr) {
        Obj3D_SetColor(object->model, color[0], color[1], color[2], alpha[3]);
        Obj3D_SetFade(object->model, alpha[3]);
    }
    // Reaching the end frame sets bits that include kObjEndMark and leaves alive set, so the
    // object goes on. An endFrame of 0 turns the mark off.
    if (templ->endFrame != 0 && object->frame == templ->endFrame) object->flags |= 0x280;
}

void BattleObj_UpdateAmbient(EffectParticle* object) {
    if (object->templ == nullptr) return;
    bool running = false;
    for (int32_t i = 0; i < 3; i++) {
        EffectTrackView track;
        if (object->templ->ambientTracks[i] == 0 || !Track_Read(object->templ->ambientTracks[i], &track)) continue;
        int32_t last = Length(&track) - 1;
        uint8_t color[4];
        Track_SampleColor(color, &track, object->frame < last ? object->frame : last);
        for (int32_t c = 0; c < 3; c++) gBattleObjects.ambient[i][1 + c] = color[c];
        gBattleObjects.ambient[i][0] = 0;
        // The object lives as long as its longest track. With lengths 10 and 30, the first holds
        // its frame 9 colour until alive is cleared at frame 30. If no track can be read, it dies
        // on its first update.
        running = running || object->frame < Length(&track);
    }
    if (!running) object->alive = 0;
}

void BattleObj_UpdateScale(EffectParticle* object) {
    // A baseScale of 2.0 and a model value of 150 give 3.0. UpdateModel copies the result to the
    // shape.
    object->scale = object->baseScale * float(ModelScale(object)) / 100.0f;
}

void BattleObj_StepMotion(EffectParticle* object) {
    // Angles wrap at 16 bits, so 32767 plus 1 becomes -32768 and a turn runs on without a jump. A
    // step of 65535 acts as -1.
    for (int32_t i = 0; i < 3; i++) object->angles[i] = int16_t(uint16_t(object->angles[i] + object->angleSteps[i]));
    if (object->accel != 0) {
        // An accelPercent of 0 counts as 100. An accel of -50 at 50 percent lowers velocity.y by
        // 0.25 per update.
        object->velocity.y += float(object->accel) / 100.0f * float(object->accelPercent != 0 ? object->accelPercent : 100) /
                              100.0f;
    }
}

// The motion kinds move by their spawner's definition: ahead of the view at the look's distance
// when its first flag word has bit 0, then their angle steps and vertical acceleration.
void BattleObj_UpdateMotion(EffectParticle* object) {
    const SpawnerDef* def = BattleFx_ParticleDef(object);
    if (def == nullptr) return;
    const FxLook* look = battle_fx::Checked(def->look);
    if ((def->flags1 & 1) != 0 && look != nullptr) BattleFx_GetPointAlongView(&object->origin, float(look->distance));
    BattleObj_StepMotion(object);
}

// Motion runs first because it may change origin and velocity, both part of the sum. The position
// is rebuilt from the four vectors each time, so an outside change to it does not last, except y
// on a kObjLife object, which IsDead reads as its life.
void BattleObj_UpdateModel(EffectParticle* object) {
    BattleObj_UpdateMotion(object);
    Vec3f sum = object->origin;
    Vec3f_Add(&sum, &object->offset);
    Vec3f_Add(&sum, &object->velocity);
    Vec3f_Add(&sum, &object->trackOffset);
    if (object->flags & kObjLife) sum.y = object->position.y;  // the life counter stays
    object->position = sum;
    ModelObject* shape = object->attached;
    if (shape == nullptr) return;
    shape->position = object->position;
    shape->scale = {object->scale, object->scale, object->scale};
    shape->rotation = {object->angles[0], object->angles[1], object->angles[2]};
    Obj3D_SetFade(shape, object->colors[3]);
}

void BattleObj_CheckAnimEnd(EffectParticle* object) {
    ModelObject* shape = object->attached;
    if (shape == nullptr || shape->anim.header == nullptr) return;
    const SpawnerDef* def = BattleFx_ParticleDef(object);
    // Bit 13 of the first flag word lets the object outlive its animation.
    if (def != nullptr && (def->flags1 & (1u << 13)) != 0) return;
    // A negative step plays backwards, so such an animation ends at its start.
    const bool ended = shape->anim.step < 0 ? BattleFx_IsShapeAtStart(shape) != 0 : Anim_IsFinished(shape);
    if (ended) object->alive = 0;
}

void BattleObj_UpdateAll() { BattleObj_StepAll(true); }

void BattleObj_StepAll(bool count) {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* object = &pool[i];
        if (object->inUse == 0) continue;
        switch (object->kind) {
            case 0:
                BattleObj_UpdateModel(object);
                BattleObj_CheckAnimEnd(object);
                break;
            case 1: case 7:
                // Hiding freezes kinds 1 and 7 but not kind 0. Frozen objects are still counted
                // and tested for death below.
                if ((object->flags & kObjHidden) == 0) BattleObj_UpdateModel(object);
                break;
            case 4:
                if (object->attached != nullptr) BattleFx_GetPointAlongView(&object->attached->position, 50.0f);
                BattleObj_UpdateColor(object);
                break;
            case 2: case 8: BattleObj_UpdateColor(object); break;
            case 5: BattleObj_UpdateLightColor(object); break;
            case 6: BattleObj_UpdateAmbient(object); break;
            default: break;
        }
        // Counting after the step lets a new object be sampled at frame 0. Stopping at 255 keeps
        // the byte from wrapping to 0 and starting the effect again.
        if (count && object->frame < 255) object->frame++;
        // Tested last, so an object whose step cleared alive is gone in the same pass and is not
        // drawn again.
        if (BattleObj_IsDead(object)) Die(object);
    }
}

// ---- Drawing.

void BattleObj_SetMatrix(EffectParticle* object, int32_t kind, void* camera) {
    BattleFx_MatrixKind(object, kind, static_cast<CameraNode*>(camera));
}

void BattleObj_DrawMesh(EffectParticle* object, void* camera, bool shared) {
    // The motion kinds show through their shapes; the others draw their definition's mesh.
    if (object->kind == 0 || object->kind == 1 || object->kind == 7 || object->templ == nullptr) return;
    uint32_t address = shared ? object->templ->sharedMesh : object->templ->mesh;
    const uint8_t* mesh = EffectData(address);
    if (mesh == nullptr) return;
    int32_t count = mesh[1];
    const uint8_t* parts = count > 0 ? EffectData(Be32(mesh + 4)) : nullptr;
    if (count > 0 && parts == nullptr) return;
    // Every part's list must resolve before anything is drawn.
    Gfx* lists[256];
    for (int32_t i = 0; i < count; i++) {
        uint32_t list = Be32(parts + kEffectPartSize * i + 8);
        lists[i] = dl_resolve_display_list(list);
        if (lists[i] == nullptr || reinterpret_cast<uint64_t>(lists[i]) >> 32 == 0) {
            std::fprintf(stderr, "[battle] effect data 0x%08X\n", list);
            return;
        }
    }
    // The failing returns all lie above this line, so a tag that is set is always cleared again at
    // the end.
    interp_set_object_tag(object, reinterpret_cast<uint64_t>(object->model), object->modelPart);
    BattleObj_SetMatrix(object, mesh[0], camera);
    for (int32_t i = 0; i < count; i++) {
        const uint8_t* part = parts + kEffectPartSize * i;
        Gfx_ApplyMaterial(Be32(part), object);
        // The picture comes after the part's material and before its list.
        if (part[4] == kEffectModeFoePicture) BattleFx_GetFoePicture(object->model);
        Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(lists[i]));
    }
    interp_set_object_tag(nullptr, 0, 0);
}

void BattleObj_DrawPass(void* camera) {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* object = &pool[i];
        // Of the masked bits only 0x1000 may be set, so kObjHidden, the extra bit of kObjOverlay
        // (0x2000) and 0x100000 each keep an object out. No object can pass both this test and
        // DrawOverlay's.
        if (object->inUse == 0 || (object->flags & 0x103800) != kObjDrawn) continue;
        // Pass 3: the spawner definition's second flag word has bit 1 (the motion kinds), or the
        // definition's flags (the others).
        const bool motion = object->kind == 0 || object->kind == 1 || object->kind == 7;
        const SpawnerDef* def = BattleFx_ParticleDef(object);
        const bool third = motion ? def != nullptr && (def->flags2 & 0x2) != 0
                                  : object->templ != nullptr && (object->templ->flags & 0x2) != 0;
        const int32_t pass = third ? 3 : 0;
        if (pass == gBattleObjects.drawPass) BattleObj_DrawMesh(object, camera, false);
    }
}

void BattleObj_DrawOverlay(void* camera) {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* object = &pool[i];
        // Overlay objects ignore drawPass, and only here can the shared mesh be chosen.
        if (object->inUse == 0 || (object->flags & 0x103800) != kObjOverlay) continue;
        BattleObj_DrawMesh(object, camera, (object->flags & kObjSharedMesh) != 0);
    }
}
