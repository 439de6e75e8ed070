// Particles from spawner definitions: where a firing's particles start on the effect fighter, their
// flags, appearance, motion, colours and origin, and the shapes of kind-0 particles.
#include <cstdlib>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle_helpers/battle_helpers.h"
#include "game_link.h"
#include "models/scene_draw.h"

// Turns spawner definitions into particles from the battle object pool.
// BattleFx_FireFighterSpawner picks the anchors, and BattleFx_EmitAtAnchor builds the particles
// for one of them in a fixed order: flags and model, appearance, motion, colours, then origin or
// shape. BattleFx_EmitOnScreen does the same around the screen centre without a fighter. Shared
// origins, points, turns and drifts are carried from one particle to later ones, so the order of
// firing affects the result.
Vec3f gFxLastSharedOrigin;
BATTLE_OVERLAY_VARIABLE(gFxLastSharedOrigin);
// Filled by BattleFx_PublishShapePoint and read by BattleFx_SetParticleOrigin, so the publishing
// shape has to be spawned before the particles that link to its point.
Vec3f gFxSharedPoints[16];
BATTLE_OVERLAY_VARIABLE(gFxSharedPoints);

namespace {

using battle_fx::Checked;

// Element n of a table of the effect data, or null when the table is missing or (lifted) too
// short for it.
template <typename T>
const T* Element(const T* table, int32_t n) {
    table = Checked(table);
    if (table == nullptr || n < 0) return nullptr;
    // Element n needs n + 1 whole elements: for 8-byte elements, n = 2 needs 24 bytes. A table
    // that is not lifted has no known length, so there the caller's n must already be in range.
    if (lift_is_lifted(table) && lift_bytes_from(table) < uint64_t(n + 1) * sizeof(T)) return nullptr;
    return &table[n];
}

// Reads the range as unsigned, with 0xFFFF standing for the full 0x10000: -1 gives 65536 and
// -32768 gives 32768.
int32_t Wide(int16_t range) {
    const uint16_t r = uint16_t(range);
    return r == 0xFFFF ? 0x10000 : r;
}

int32_t Rand(int32_t n) { return n <= 0 ? 0 : int32_t(Rand_Below(uint32_t(n))); }
int32_t Srand(int32_t n) { return n <= 0 ? 0 : Rand_Spread(n); }

// One turned triple per firing (random turn mode 4) and the last fresh drift of each axis.
int16_t gSharedTurn[3];
BATTLE_OVERLAY_VARIABLE(gSharedTurn);
float gLastDrift[3];
BATTLE_OVERLAY_VARIABLE(gLastDrift);

// Works from the model pointer that BattleFx_InitParticleFlags stored; null when it belongs to
// neither fighter, which callers must allow for.
BattleFxFighter* FighterOf(const EffectParticle* p) {
    for (BattleFxFighter& f : gBattleScene.fighters) {
        if (p->model == &f.model) return &f;
    }
    return nullptr;
}

void AddTurnedScaled(EffectParticle* p, BattleFxFighter* f, const Vec3f& v, float s) {
    Vec3f turned = v;
    // Offsets are given relative to the fighter's facing; without a fighter the vector is added
    // unturned.
    if (f != nullptr) Vec3_RotateY(&turned, &v, &f->model.rotation);
    BattleFx_AddTurned(&p->offset, &turned, s);
}

// False just when bit 9 is set and bit 11 is clear.
bool ColourTenRule(uint32_t flags1) { return (flags1 & (1u << 9)) == 0 || (flags1 & (1u << 11)) != 0; }

void PutColour(EffectParticle* p, int32_t at, const FxColour* colour) {
    for (int32_t k = 0; k < 4; k++) p->colors[at + k] = colour->rgba[k];
}

// Modes 0 and 1 draw each axis separately, modes 2, 3 and 5 draw a length along the particle's
// angles, and other modes give zero. The cast to int16_t wraps large draws: 40000 becomes -25536.
void BattleFx_RandomVector(Vec3f* out, const FxRandom* r, const EffectParticle* p) {
    *out = Vec3f{};
    const int32_t r1 = Wide(r->range[0]), r2 = Wide(r->range[1]), r3 = Wide(r->range[2]);
    switch (r->mode) {
        case 0: *out = Vec3f{float(int16_t(Rand(r1))), float(int16_t(Rand(r2))), float(int16_t(Rand(r3)))}; break;
        case 1: *out = Vec3f{float(int16_t(Srand(r1))), float(int16_t(Srand(r2))), float(int16_t(Srand(r3)))}; break;
        case 2: case 3: case 5: {
            const float length = float(uint16_t(r->range[1]) + Rand(uint16_t(r->range[0])));
            const uint16_t a1 = uint16_t(p->angles[0]), a2 = uint16_t(p->angles[1]), a3 = uint16_t(p->angles[2]);
            if (r->mode == 5) {
                *out = Vec3f{length * Math_Sin(a1), length * Math_Cos(a1), 0.0f};
            } else {
                // With all three angles at 0 both x and y vanish and z is the whole length, so the
                // untouched direction is along z.
                out->x = length * (Math_Sin(a1) * Math_Cos(a2) * Math_Sin(a3) + Math_Cos(a1) * Math_Sin(a2));
                out->y = -length * Math_Sin(a1) * Math_Cos(a3);
                out->z = length * (Math_Cos(a1) * Math_Cos(a2) - Math_Sin(a1) * Math_Sin(a2) * Math_Sin(a3));
            }
            break;
        }
        default: break;
    }
}

int32_t ElementNumber(int32_t selector, int32_t i, int32_t fired, int32_t count) {
    switch (selector) {
        case 3: case 4: return i;
        case 6: return fired;
        // Numbers run on across firings: with count 4, particle 1 of firing 2 takes element 1 + 2
        // * 4 = 9.
        case 2: case 5: return i + fired * count;
        default: return 0;
    }
}

}  // namespace

// Other kinds do not carry a SpawnerDef, so their pointer must not be read as one; they give null
// here.
const SpawnerDef* BattleFx_ParticleDef(const EffectParticle* particle) {
    if (particle->kind != 0 && particle->kind != 1 && particle->kind != 7) return nullptr;
    return Checked(particle->spawnerDef);
}

// ---- Random helpers.

int32_t BattleFx_RandomRange(int32_t symmetric, int32_t range) {
    range &= 0xFFFF;
    if (range == 0) return 0;
    if (range == 0xFFFF) range = 0x10000;
    return symmetric != 0 ? Srand(range) : Rand(range);
}

void BattleFx_RandomTurn(int16_t* angles, int32_t mode, const int16_t* ranges, int32_t i) {
    for (int32_t k = 0; k < 3; k++) {
        const int32_t range = Wide(ranges[k]);
        int32_t add = 0;
        if (mode == 0) {
            add = Rand(range);
        } else if (mode == 1) {
            add = Srand(range);
        } else if (mode == 4) {
            // Mode 4 draws for particle 0 and later particles reuse it, so a firing must start at
            // i = 0 for a fresh turn.
            if (i == 0) gSharedTurn[k] = int16_t(Rand(range));
            add = gSharedTurn[k];
        }
        // Angles wrap at 16 bits: 0xC000 plus 0x8000 gives 0x4000.
        angles[k] = int16_t(uint16_t(angles[k] + add));
    }
}

// Nothing is turned here; the caller passes an offset that has been turned already.
void BattleFx_AddTurned(Vec3f* vector, const Vec3f* offset, float scale) {
    vector->x += offset->x * scale;
    vector->y += offset->y * scale;
    vector->z += offset->z * scale;
}

void BattleFx_RandomDrift(float* value, const int16_t* record, int32_t shared, int32_t i, float scale) {
    // shared: the axis 0-2 whose last fresh draw a mode-1 record reuses.
    const int32_t axis = shared < 0 || shared > 2 ? 0 : shared;
    // A mode-1 record keeps the draw of particle 0 for the rest of the firing, so those particles
    // drift alike on this axis; other modes draw afresh each time.
    if (i == 0 || record[0] != 1) gLastDrift[axis] = float(Srand(Wide(record[6])));
    *value += (float(record[3]) + gLastDrift[axis]) * scale;
}

int32_t BattleFx_SelectElement(EffectSpawner* spawner, const SpawnerDef* definition, int32_t mode, int32_t i) {
    return ElementNumber(mode & 15, i, spawner->fired, definition->count);
}

// ---- One firing.

void BattleFx_InitParticleFlags(EffectSpawner* spawner, EffectParticle* particle) {
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    particle->spawnerDef = def;
    particle->kind = spawner->kind;
    particle->modelPart = spawner->context;
    BattleFxFighter* f = gBattleScene.effectFighter;
    // FighterOf matches on this pointer, so it has to be set before appearance, motion and origin
    // are worked out.
    particle->model = f != nullptr ? &f->model : nullptr;
    static constexpr struct {
        uint32_t bit, flag;
    } kFlags[] = {{2, 0x100}, {3, 0x200}, {4, 0x1}, {8, 0x400}, {10, 0x40},
                  {27, 0x8000}, {28, 0x20000}, {29, 0x10000}, {31, 0x40000}};
    // Bit positions in the definition differ from the particle's flags: bit 8 of flags1, for
    // example, sets 0x400. Flags are added, and those already on the particle stay.
    for (const auto& row : kFlags) {
        if ((def->flags1 >> row.bit) & 1) particle->flags |= row.flag;
    }
    if ((def->flags2 & 0x4) != 0) {
        particle->flags |= 0x80000;
        gFxExtra300Seen = 0;
    }
}

void BattleFx_ApplyAppearance(EffectParticle* p, EffectSpawner* spawner, int32_t i, float scale) {
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    const FxAppearance* app = Checked(def->appearance);
    if (app == nullptr) return;
    BattleFxFighter* f = FighterOf(p);
    // The selectors pack four 4-bit choices: frame in the lowest bits, then turn, offset and
    // alpha. In 0x0360 the turn uses selector 6 and the offset selector 3.
    auto n = [&](int32_t shift) { return ElementNumber((app->selectors >> shift) & 15, i, spawner->fired, def->count); };
    if (const FxFour* frame = Element(app->frames, n(0))) {
        p->frameElement = uint8_t(n(0));
        p->frameByte = uint8_t(frame->v[3]);
        p->baseScale = float(frame->v[0]) / 1000.0f;
    }
    const int32_t turnSelector = (app->selectors >> 4) & 15;
    // Selectors 4 and 5 do not walk the turn table. They multiply its first entry instead, so with
    // selector 4 a turn of 0x1000 gives particle 3 an extra 0x3000, spacing particles evenly.
    const bool stepped = turnSelector == 4 || turnSelector == 5;
    if (const FxThree* turn = Element(app->turns, stepped ? 0 : n(4))) {
        const int32_t times = stepped ? n(4) : 1;
        for (int32_t k = 0; k < 3; k++) p->angles[k] = int16_t(uint16_t(p->angles[k] + times * turn->v[k]));
    }
    if ((def->flags1 & 1) == 0) {
        if (const FxThree* offset = Element(app->offsets, n(8))) {
            // Particles with this flag take x and y as they stand, with no turn, scale or depth.
            if ((p->flags & 0x2000) != 0) {
                p->offset.x += float(offset->v[0]);
                p->offset.y += float(offset->v[1]);
            } else {
                AddTurnedScaled(p, f, Vec3f{float(offset->v[0]), float(offset->v[1]), float(offset->v[2])}, scale);
            }
        }
    }
    if (Checked(app->alphas) != nullptr) {
        // A first colour in the look replaces this alpha later, because BattleFx_ApplyColours
        // writes all four bytes.
        if (const int16_t* alpha = Element(app->alphas, n(12))) p->colors[kColourFirst + 3] = uint8_t(*alpha);
        if (ColourTenRule(def->flags1)) p->flags |= 0x10;
    }
}

void BattleFx_ApplyMotion(EffectParticle* p, const SpawnerDef* definition, int32_t i, float scale) {
    const FxMotion* motion = Checked(definition->motion);
    if (motion == nullptr) return;
    BattleFxFighter* f = FighterOf(p);
    if (const FxPair* delay = Checked(motion->showDelay)) {
        // The particle starts hidden whenever a delay record exists, whatever value the delay
        // works out to.
        p->flags |= kObjHidden;
        const int32_t v = delay->value;
        switch (delay->mode) {
            case 3: p->showDelay = uint8_t(Rand(v)); break;
            // Cycles through 1 to v: with v = 4, particle 5 gets 2. A zero v is treated as 1,
            // which avoids dividing by zero.
            case 2: p->showDelay = uint8_t(i % (v != 0 ? v : 1) + 1); break;
            // Staggers the particles: with v = 3 they get 1, 4, 7 and so on.
            case 1: p->showDelay = uint8_t(v * i + 1); break;
            default: p->showDelay = uint8_t(v); break;
        }
    }
    if (const FxTurnSpread* ts = Checked(motion->turnSpread)) {
        // The turn has to come before the spread, since spread modes 2, 3 and 5 take their
        // direction from these angles.
        if (const FxRandom* turn = Checked(ts->turn)) BattleFx_RandomTurn(p->angles, turn->mode, turn->range, i);
        if (const FxRandom* spread = Checked(ts->spread)) {
            Vec3f v{};
            BattleFx_RandomVector(&v, spread, p);
            AddTurnedScaled(p, f, v, scale);
        }
    }
    const FxLifetimeHolder* holder = Checked(motion->lifetime);
    if (const FxLifetime* life = holder != nullptr ? Checked(holder->life) : nullptr) {
        // A zero range selects the fixed 1000 and ignores the base; otherwise the base is varied
        // by a signed draw.
        p->scaleFactor = life->range == 0 ? int16_t(1000) : int16_t(life->base + Srand(uint16_t(life->range)));
    }
    const FxDrift* drift = Checked(motion->drift);
    const FxTiming* timing = drift != nullptr ? Checked(drift->timing) : nullptr;
    if (const FxSpeedPair* pair = timing != nullptr ? Checked(timing->speed) : nullptr) {
        // The second record takes precedence; the speed record is read just when it is absent.
        if (const FxLifetime* second = Checked(pair->second)) {
            p->speedFactor = second->range == 0 ? int16_t(100) : int16_t(second->base + Srand(uint16_t(second->range)));
        } else if (const FxSix* speed = Checked(pair->speed)) {
            if (speed->v[0] == 2) {
                // Speeds are stored in hundredths and rise with the particle number: v[2] = 150
                // and v[5] = 25 give particle 2 a speed of 1.5 + 0.5 = 2.0.
                p->speed = float(speed->v[2]) / 100.0f + float(i * speed->v[5]) / 100.0f;
            } else if (speed->v[0] == 1) {
                p->speed = float(speed->v[2]) / 100.0f + float(Rand(uint16_t(speed->v[5]))) / 100.0f;
            }
        }
    }
    if (const FxDriftAxes* axes = drift != nullptr ? Checked(drift->axes) : nullptr) {
        float* components[3] = {&p->velocity.x, &p->velocity.y, &p->velocity.z};
        for (int32_t k = 0; k < 3; k++) {
            // Passing k as the shared axis keeps a separate last draw for x, y and z; a missing
            // axis record leaves that component alone.
            if (const FxSeven* axis = Checked(axes->axis[k])) BattleFx_RandomDrift(components[k], axis->v, k, i, scale);
        }
    }
    if (const FxFade* fade = timing != nullptr ? Checked(timing->fade) : nullptr) {
        p->fade = fade->range == 0 ? uint8_t(100) : uint8_t(fade->base + Srand(fade->range));
    }
}

// Flags record which colours were supplied. Without a look, the alpha set by
// BattleFx_ApplyAppearance stands.
void BattleFx_ApplyColours(EffectParticle* p, const SpawnerDef* definition) {
    const FxLook* look = Checked(definition->look);
    if (look == nullptr) return;
    const uint32_t flags1 = definition->flags1;
    if (const FxColours* colours = Checked(look->colours)) {
        if (const FxColour* first = Checked(colours->first)) {
            PutColour(p, kColourFirst, first);
            p->flags |= 0x4;
            if (ColourTenRule(flags1)) p->flags |= 0x10;
        }
        if (const FxColour* second = Checked(colours->second)) {
            PutColour(p, kColourSecond, second);
            p->flags |= 0x28;
        }
    }
    if (const FxColours2* colours2 = Checked(look->colours2)) {
        if (const FxColour* third = Checked(colours2->third)) {
            PutColour(p, kColourThird, third);
            if (ColourTenRule(flags1)) p->flags |= 0x10;
            if ((flags1 & (1u << 12)) != 0) {
                // With bit 12 the third colour also fills the fourth slot.
                PutColour(p, kColourFourth, third);
                p->flags |= 0x20;
            }
        }
    }
}

// Later rules override earlier ones: a linked point ends the search at once, otherwise a base
// point is chosen, its height adjusted, then replaced for a side with flag 4, and last by the
// shared origin. The particle's model and anchor must be set first.
void BattleFx_SetParticleOrigin(EffectParticle* p) {
    const SpawnerDef* def = BattleFx_ParticleDef(p);
    BattleFxFighter* f = FighterOf(p);
    if (def == nullptr || f == nullptr) return;
    const uint32_t flags1 = def->flags1, flags2 = def->flags2;
    const FxMotion* motion = Checked(def->motion);
    if (const FxPair* link = motion != nullptr ? Checked(motion->link) : nullptr) {
        if (link->mode == 1) {
            // An index out of range leaves the origin as it was, and the other rules are still
            // skipped.
            if (link->value >= 0 && link->value < 16) p->origin = gFxSharedPoints[link->value];
            return;
        }
    }
    if ((flags1 & (1u << 24)) != 0) {
        p->origin = Vec3f{};
    } else if ((flags1 & (1u << 26)) != 0) {
        // Lies 150 units from the centre along x, on the side opposite the sign: a sign of 1 gives
        // -150.
        p->origin = Vec3f{-150.0f * float(Battle_GetSideSign(f)), 0.0f, 0.0f};
    } else {
        if ((flags1 & (1u << 20)) != 0) {
            BattleFx_GetSideFocusPoint(f, &p->origin);
        } else {
            const int32_t id = (flags1 & (1u << 21)) != 0 ? 100 : p->anchor;
            // A model without that attach point falls back to the fighter's focus point.
            if (Obj3D_FindAttachPoint(&f->model, id, &p->origin) == nullptr) BattleFx_GetSideFocusPoint(f, &p->origin);
        }
        if ((flags1 & (1u << 18)) != 0) {
            p->origin.y = 0.0f;
        } else if ((flags1 & (1u << 19)) != 0) {
            p->origin.y = BattleFx_GetHeadClearance(f);
        }
    }
    const bool hidden = (BattleFx_SideFlags(Battle_IsOpponentSide(f)) & 4) != 0;
    if (hidden && (flags2 & 0x8) == 0 && (flags1 & (1u << 18)) == 0) {
        const float y = f->model.position.y + BattleFx_GetFocusRise(f);
        // The height is capped at 30: a fighter at y = 10 with a rise of 25 gives 35, which
        // becomes 30.
        p->origin = Vec3f{f->model.position.x, y < 30.0f ? y : 30.0f, f->model.position.z};
        if ((flags1 & (1u << 19)) != 0) p->origin.y = 0.0f;
    }
    if ((flags2 & 0x20) != 0) {
        // The shared origin already contains the offset of the particle that stored it, so this
        // particle's own offset is dropped.
        p->offset = Vec3f{};
        p->origin = gFxLastSharedOrigin;
    }
}

void BattleFx_FollowLeader(EffectParticle* particle) {
    EffectParticle* pool = gBattleObjects.objects;
    if (pool == nullptr) return;
    for (int32_t i = 0; i < kBattleObjCount; i++) {
        EffectParticle* leader = &pool[i];
        if (leader == particle || leader->inUse == 0) continue;
        const SpawnerDef* def = BattleFx_ParticleDef(leader);
        if (def == nullptr || (def->flags1 & (1u << 22)) == 0) continue;
        // Flag 0x2 marks particles of the second anchor, so each follows a leader from the same
        // anchor. The first match in pool order wins, and with none the offset is unchanged.
        if ((leader->flags & 0x2) != (particle->flags & 0x2)) continue;
        Vec3f_Add(&particle->offset, &leader->position);
        return;
    }
}

void BattleFx_EmitAtAnchor(EffectSpawner* spawner, int32_t anchor, int32_t second) {
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    BattleFxFighter* f = gBattleScene.effectFighter;
    if (def == nullptr || f == nullptr) return;
    const uint32_t flags1 = def->flags1;
    const bool byContext = (flags1 & (1u << 3)) != 0;
    const FxLook* look = Checked(def->look);
    for (int32_t i = 0; i < def->count; i++) {
        EffectParticle* p = func_84100328();
        // When the pool runs out the rest of the firing is dropped, while particles already made
        // stay.
        if (p == nullptr) return;
        BattleFx_InitParticleFlags(spawner, p);
        p->anchor = uint8_t(anchor);
        if (second != 0) p->flags |= 0x2;
        // The fighter's facing goes in first, because the turns applied below add to it.
        p->angles[1] = f->model.rotation.y;
        float s = 1.0f;
        if ((flags1 & (1u << 7)) == 0) {
            const int32_t percent = byContext ? BattleFx_GetContextScale(f, spawner->context) : BattleFx_GetScalePercent(f);
            // Percent to factor: 150 gives 1.5. With bit 7 set the factor stays 1, whatever the
            // fighter's size.
            s = float(percent) / 100.0f;
        }
        if ((flags1 & ((1u << 5) | (1u << 23))) == 0) {
            const int32_t c = spawner->context;
            // The offsets are signed bytes, so the casts matter: 240 is read as -16.
            const Vec3f v = byContext ? Vec3f{float(int8_t(BattleFx_GetContextOffsetX(f, c))),
                                              float(int8_t(BattleFx_GetContextOffsetY(f, c))),
                                              float(int8_t(BattleFx_GetContextOffsetZ(f, c)))}
                                      : Vec3f{float(int8_t(BattleFx_GetOriginOffsetX(f))),
                                              float(int8_t(BattleFx_GetOriginOffsetY(f))),
                                              float(int8_t(BattleFx_GetOriginOffsetZ(f)))};
            // This offset is added at full size, unlike the appearance and motion offsets, which
            // are scaled by s.
            AddTurnedScaled(p, f, v, 1.0f);
        }
        BattleFx_ApplyAppearance(p, spawner, i, s);
        BattleFx_ApplyMotion(p, def, i, s);
        // Needs the baseScale that BattleFx_ApplyAppearance has just set.
        p->scale = s * p->baseScale;
        BattleFx_ApplyColours(p, def);
        if (look == nullptr) continue;
        if (spawner->kind == 1) {
            p->flags |= kObjDrawn;
            if ((flags1 & (1u << 23)) != 0) {
                BattleFx_FollowLeader(p);
            } else {
                BattleFx_SetParticleOrigin(p);
            }
        } else if (spawner->kind == 0 && look->shape != 0) {
            const bool ahead = (flags1 & 1) != 0;
            HmsShape* shape = BattleFx_AllocParticleShape(spawner, p, ahead ? 255 : anchor);
            // A particle anchored to the fighter is given back when no shape is free; one placed
            // along the view is kept without a shape.
            if (shape == nullptr && !ahead) {
                BattleObj_Free(p);
                continue;
            }
            // A delayed particle's shape must be switched off as well, and its animation held, or
            // it would show and run before its time.
            if (shape != nullptr && (p->flags & kObjHidden) != 0) {
                shape->object.node.flags &= uint8_t(~1u);
                if (look->animation != 0) shape->object.node.option &= uint8_t(~kObjectAdvances);
            }
        }
    }
}

void BattleFx_FireFighterSpawner(EffectSpawner* spawner) {
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    BattleFxFighter* f = gBattleScene.effectFighter;
    if (def == nullptr || f == nullptr) return;
    if ((def->flags2 & 1) == 0) {
        // Without bit 0 of flags2 the spawner fires once per attach point, up to 12, leaving out
        // ids 100 and 255.
        for (int32_t k = 0; k < f->model.attach_count && k < 12; k++) {
            const int32_t id = f->model.attach[k].id;
            if (id != 100 && id != 255) BattleFx_EmitAtAnchor(spawner, id, 0);
        }
    } else if ((def->flags1 & (1u << 3)) != 0) {
        BattleFx_EmitAtAnchor(spawner, BattleFx_GetContextAnchor(f, spawner->context), 0);
    } else if (gFxScript.slotSwitch == 0) {
        BattleFx_EmitAtAnchor(spawner, BattleFx_GetAnchorA(f), 0);
        BattleFx_EmitAtAnchor(spawner, BattleFx_GetAnchorB(f), 1);
    } else if ((def->flags1 & (1u << 25)) != 0) {
        BattleFx_EmitAtAnchor(spawner, BattleFx_GetAnchorB(f), 1);
    } else {
        BattleFx_EmitAtAnchor(spawner, BattleFx_GetAnchorA(f), 0);
    }
}

void BattleFx_EmitOnScreen(EffectSpawner* spawner) {
    const auto* def = static_cast<const SpawnerDef*>(spawner->definition);
    if (def == nullptr) return;
    for (int32_t i = 0; i < def->count; i++) {
        EffectParticle* p = func_84100328();
        if (p == nullptr) return;
        BattleFx_InitParticleFlags(spawner, p);
        p->flags |= kObjOverlay;
        BattleFx_ApplyAppearance(p, spawner, i, 1.0f);
        BattleFx_ApplyMotion(p, def, i, 1.0f);
        p->scale = p->baseScale;
        // The x and y drift from BattleFx_ApplyMotion is replaced by the centre of a 320 by 240
        // screen.
        p->velocity.x = 160.0f;
        p->velocity.y = 120.0f;
        // Offsets count from the screen centre: a particle at 0 with an offset of -40 lands at x =
        // 120.
        p->position.x = p->position.x + p->offset.x + 160.0f;
        p->position.y = p->position.y + p->offset.y + 120.0f;
        BattleFx_ApplyColours(p, def);
    }
}

// ---- Single particles for the game data.

namespace {
// One particle of the request's kind and definition; null when there is none or no particle is free.
EffectParticle* Single(const FxSpawnRequest* request) {
    if (request == nullptr || request->definition == nullptr) return nullptr;
    EffectParticle* p = func_84100328();
    if (p == nullptr) return nullptr;
    p->kind = uint8_t(request->kind);
    p->templ = static_cast<const EffectTemplate*>(request->definition);
    return p;
}
// Lets callers tell an empty request, which returns 0, from a full pool, which returns -1.
bool Empty(const FxSpawnRequest* request) { return request == nullptr || request->definition == nullptr; }
}  // namespace

void BattleFx_SpawnPlain(const FxSpawnRequest* request) { Single(request); }

int32_t BattleFx_SpawnScreenShape(const FxSpawnRequest* request) {
    if (Empty(request)) return 0;
    EffectParticle* p = Single(request);
    if (p == nullptr) return -1;
    p->flags |= 0x8 | 0x20;
    // The result is not needed: the particle holds the shape, and it stays in the pool even when
    // no shape was free.
    BattleFx_AllocScreenShape(p);
    return 0;
}

int32_t BattleFx_SpawnScreenCentre(const FxSpawnRequest* request) {
    if (Empty(request)) return 0;
    EffectParticle* p = Single(request);
    if (p == nullptr) return -1;
    p->flags |= 0x7028;
    // The centre goes into velocity as well as position, matching what BattleFx_EmitOnScreen
    // stores.
    p->position.x = p->velocity.x = 160.0f;
    p->position.y = p->velocity.y = 120.0f;
    return 0;
}
