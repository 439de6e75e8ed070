// The move relearn scene's 3D side: the follow camera of the creature phase, the creature's load
// and placement with the per-species tuning, the sparkle, the particles and the light fade.
//
// The follow camera of the creature phase, the creature's load and placement with the two
// per-species tables (the rows listed are the tables; species 1-278 without a row get offsety -80),
// the sparkle, the particles and the light fade (each byte from start toward target as start + k
// (target - start) / 21).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/scene_graph.h"

namespace {

// An offset, not a world point: the follow camera eases O toward G and adds T to get the eye.
constexpr Vec3f kGoalDefault = {0, 200, 1500};
constexpr Vec3f kEyeOffsetDefault = {0, 600, 700};
constexpr Vec3f kTargetDefault = {0, 300, 0};

// The first table's rows: the species and what they override (NaN: keeps the default).
struct TuningRow {
    int16_t species;
    float offsety, monsoffset_y, posy, cameraoffset_z, search_null, search_look;
};
// NaN marks a field to leave alone because 0 and negative numbers are valid overrides. NaN never
// equals itself, so Set has to test with isnan.
constexpr float kKeep = NAN;
// Merely having a row here also drops the -80 offsety: species 5 lists only posy, so its offsety
// stays at the 0 set by the load.
constexpr TuningRow kTable1[] = {
    {1, -40, kKeep, kKeep, kKeep, kKeep, kKeep},     {2, -40, kKeep, kKeep, kKeep, kKeep, kKeep},
    {3, -40, kKeep, kKeep, kKeep, kKeep, kKeep},     {5, kKeep, kKeep, -170, kKeep, kKeep, kKeep},
    {6, kKeep, kKeep, -190, 50, kKeep, kKeep},       {7, kKeep, 100, kKeep, kKeep, kKeep, kKeep},
    {10, -40, kKeep, kKeep, kKeep, kKeep, kKeep},    {11, 140, 220, kKeep, kKeep, kKeep, kKeep},
    {16, kKeep, 60, -650, 100, 400, 400},            {43, kKeep, 100, kKeep, kKeep, kKeep, kKeep},
    {108, kKeep, 100, kKeep, kKeep, kKeep, kKeep},   {238, kKeep, 100, kKeep, kKeep, kKeep, kKeep},
    {256, -250, -200, kKeep, kKeep, kKeep, kKeep},   {261, kKeep, 100, kKeep, kKeep, kKeep, kKeep},
};
// The second table's rows: monsoffset y and the follow values.
struct TuningRow2 {
    int16_t species;
    float monsoffset_y, move_speed, move_speed2, search_null, search_look, posy;
};
// Applied after the first table, so a value here wins. Species 1 gets offsety -40 from the first
// table and monsoffset y 50 from this one, while species 7 keeps the first table's 100.
constexpr TuningRow2 kTable2[] = {
    {1, 50, kKeep, kKeep, kKeep, kKeep, kKeep},        {2, 25, kKeep, kKeep, kKeep, kKeep, kKeep},
    {3, 50, kKeep, kKeep, kKeep, kKeep, kKeep},        {4, 70, 0.02f, 0.02f, kKeep, kKeep, kKeep},
    {5, 50, kKeep, kKeep, kKeep, kKeep, kKeep},        {7, kKeep, 0.15f, 0.15f, 135, 45, kKeep},
    {21, kKeep, 0.02f, 0.02f, kKeep, 400, kKeep},      {22, kKeep, 0.02f, 0.02f, kKeep, 400, kKeep},
    {23, kKeep, kKeep, kKeep, 700, kKeep, -200},
};
// The species whose sparkle and camera follow point 10 when their model has it.
constexpr int16_t kPoint10Species[] = {24, 70, 82, 95, 102, 127, 130, 138, 247};

void Set(float* field, float value) {
    if (!std::isnan(value)) *field = value;
}

float Distance(const Vec3f& a, const Vec3f& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// a moved toward b by `amount` along the line between them (never past b).
Vec3f Toward(const Vec3f& a, const Vec3f& b, float amount) {
    const float d = Distance(a, b);
    // Coinciding points would make the ratio below 0 / 0 and put NaN into the camera.
    if (d <= 0.0f) return a;
    const float k = std::min(amount / d, 1.0f);
    return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
}

float AngleSine(int32_t angle) {
    return std::sin(float(angle & 0xFFFF) * (6.2831853f / 65536.0f));
}

}  // namespace

void RelearnScene_ResetCamera(RelearnScene* s) {
    s->G = kGoalDefault;
    s->O = kEyeOffsetDefault;
    s->T = kTargetDefault;
    s->P2 = {};
    s->ease[0] = s->ease[1] = 0;
    s->follow = false;
    s->settled = false;
}

// Writes defaults before overrides, so it must run before RelearnScene_ApplySpeciesTuning2 or it
// would erase that function's values. It doesn't reset offsety: the caller has to clear it, or a
// row that keeps it inherits the previous creature's.
void RelearnScene_ApplySpeciesTuning(RelearnScene* s, int32_t species) {
    CreatureTuning& p = s->place;
    p.monsoffset = {};
    p.cameraoffset = {};
    p.move_speed = 0.1f;
    p.move_speed2 = 0.15f;
    p.search_null = 400;
    p.search_look = 200;
    p.position = {0, -120, 0};
    if (species < 1 || species > 278) {
        return;
    }
    for (const TuningRow& r : kTable1) {
        if (r.species == species) {
            Set(&p.offsety, r.offsety);
            Set(&p.monsoffset.y, r.monsoffset_y);
            Set(&p.position.y, r.posy);
            Set(&p.cameraoffset.z, r.cameraoffset_z);
            Set(&p.search_null, r.search_null);
            Set(&p.search_look, r.search_look);
            return;
        }
    }
    p.offsety = -80;
}

void RelearnScene_ApplySpeciesTuning2(RelearnScene* s, int32_t species) {
    CreatureTuning& p = s->place;
    for (const TuningRow2& r : kTable2) {
        if (r.species == species) {
            Set(&p.monsoffset.y, r.monsoffset_y);
            Set(&p.move_speed, r.move_speed);
            Set(&p.move_speed2, r.move_speed2);
            Set(&p.search_null, r.search_null);
            Set(&p.search_look, r.search_look);
            Set(&p.position.y, r.posy);
        }
    }
}

void RelearnScene_LoadCreature(RelearnScene* s) {
    s->settled = false;
    s->place.offsety = 0;
    s->G = kGoalDefault;
    s->first_frame = true;
    s->follow = false;
    s->move_playing = false;
    s->O = kEyeOffsetDefault;
    s->T = kTargetDefault;
    s->P2 = {};
    RelearnScene_ApplySpeciesTuning(s, s->species);
    RelearnScene_ApplySpeciesTuning2(s, s->species);
    if (s->own_region) {
        // The creature's model, its animations and its loader live until the next load.
        if (s->region_pushed) Heap_PopRegion(0x53574348);  // "SWCH"
        Heap_PushRegion(0x53574348);
        // The old region is popped before the new push, so at most one is open. The flag tells
        // fragment57 whether one is left to pop.
        s->region_pushed = true;
        s->loader = ModelLoader_Create(kLoaderModels);
    }
    if (s->debug) {
        RelearnScene_PickMoves(s);
    }
    const uint32_t hue = s->debug ? 0 : uint32_t(Model_GetHueShift(reinterpret_cast<const CreatureRecord*>(s->request.creature)));
    SceneModels().load_species(s->loader, s->creature, s->species, hue);
    if (ModelObject* c = s->creature) {
        const float scale = s->own_region ? ModelDb_GetScale(s->species) : 1.0f;
        c->scale = {scale, scale, scale};
        c->node.option &= uint8_t(~0x40);
        c->position = s->place.position;
    }
    SceneModels().move_animations(s->species, &s->move_animation, &s->tex_animation);
    if (s->move_animation == 0) {
        s->move_animation = 3;
        s->tex_animation = 3;
    }
    SceneModels().start_animation(s->creature, 0, 0);
}

Vec3f RelearnScene_CreaturePoint(RelearnScene* s) {
    Vec3f p = s->place.position;
    const bool point10 = std::find(std::begin(kPoint10Species), std::end(kPoint10Species), s->species) !=
                         std::end(kPoint10Species);
    Vec3f at;
    if (SceneModels_AttachPoint(s->creature, point10 ? 10 : 100, &at)) {
        p = at;
    }
    return p;
}

// Mode 0 restarts the effect; other modes advance it one step while it is active. P is refreshed
// either way, because the follow camera still needs it after the sparkle has ended.
void RelearnScene_UpdateSparkle(RelearnScene* s, int32_t mode) {
    s->P = RelearnScene_CreaturePoint(s);
    if (mode == 0) {
        s->G = kGoalDefault;
        // With these equal, the distance from P to P2 is 0 and the follow camera starts in its
        // easing branch. P2 stays as the resting point while P tracks the creature.
        s->T = s->P2 = s->O = s->P;
        s->sparkle_alpha = 255;
        s->sparkle_active = true;
        if (ModelObject* k = s->sparkle) {
            k->node.flags |= kNodeActive;
            k->scale = {0.45f, 0.45f, 0.45f};
        }
    } else if (s->sparkle_active) {
        // From 255 the alpha falls by 5 a call and reaches the cut-off on the 50th call; the scale
        // has then grown from 0.45 to about 0.473.
        s->sparkle_alpha -= 5;
        if (ModelObject* k = s->sparkle) {
            k->scale = {k->scale.x * 1.001f, k->scale.y * 1.001f, k->scale.z * 1.001f};
        }
        if (s->sparkle_alpha <= 5) {
            s->sparkle_alpha = 0;
            s->sparkle_active = false;
            if (s->sparkle != nullptr) s->sparkle->node.flags &= uint8_t(~kNodeActive);
        }
    }
    if (ModelObject* c = s->creature) {
        // The creature's tint byte drops straight to 0 below 60: the 39th step gives 60, the 40th
        // gives 0, and the sparkle goes on for ten more.
        const int32_t a = s->sparkle_alpha >= 60 ? s->sparkle_alpha : 0;
        c->tint = 0xFFFFFF00u | uint32_t(a & 0xFF);
    }
    if (ModelObject* k = s->sparkle) {
        k->position = {s->P.x + s->place.monsoffset.x, s->P.y + s->place.monsoffset.y,
                       s->P.z + s->place.monsoffset.z};
        k->fade = uint8_t(std::clamp(s->sparkle_alpha, 0, 255));
    }
}

void RelearnScene_SpawnParticles(RelearnScene* s) {
    // These two take x and y from their placement instead of the tracked point, while z still
    // comes from P. For species 23, oy is -200 - 160 - 80 = -440.
    const bool own_origin = s->species == 95 || s->species == 23;
    const float ox = own_origin ? s->place.position.x : s->P.x;
    const float oy = (own_origin ? s->place.position.y : s->P.y) - 160.0f + s->place.offsety;
    const float oz = s->P.z + 100.0f;
    for (int32_t i = 0; i < 4; i++) {
        // The sign pattern (+, +), (+, -) or (-, ...): only the horizontal sign moves a particle.
        const float sx = Rand_Next() % 4 >= 2 ? -2.8f : 2.8f;
        // Separate statements fix the order of the draws, which C++ leaves open inside one
        // argument list. With u1 near 1 a particle lands 2.8 * 2.8 * 112.5 = 882 units to one
        // side.
        const float u1 = float(Rand_Next()) / 4294967296.0f, u2 = float(Rand_Next()) / 4294967296.0f;
        const float u3 = float(Rand_Next()) / 4294967296.0f;
        MgActor* p = MgParticle_Spawn(s->pool, 0, ox + sx * 2.8f * u1 * 112.5f, oy + 2.8f * u2 * 180.0f, oz,
                                      u3 * 0.8f * 4.5f, 10 + int32_t(Rand_Next() % 9));
        s->particles_spawned = (s->particles_spawned + 1) % 125;
        if (p != nullptr) {
            p->velocity[0] = p->velocity[1] = p->velocity[2] = 0.0f;
            auto* colour = static_cast<MgParticle*>(p->data)->environment;
            colour[0] = colour[1] = colour[2] = 255;
            colour[3] = uint8_t(Rand_Next() % 176 + 80);
        }
    }
}

// Each call applies one step, k running from 0 to n, so a whole fade takes n + 1 calls with the
// same n. Later calls return early until RelearnScene_ResetLights. A zero n is refused before the
// division.
void RelearnScene_FadeLights(RelearnScene* s, int32_t n) {
    if (s->fade_step > n || n <= 0) {
        return;
    }
    const int32_t k = s->fade_step++;
    uint8_t* bytes[9] = {&s->tuning.lights[0].colour[0], &s->tuning.lights[0].colour[1],
                         &s->tuning.lights[0].colour[2], &s->tuning.lights[1].colour[0],
                         &s->tuning.lights[1].colour[1], &s->tuning.lights[1].colour[2],
                         &s->tuning.ambient[0],          &s->tuning.ambient[1],
                         &s->tuning.ambient[2]};
    for (int32_t i = 0; i < 9; i++) {
        const int32_t group = i / 3, c = i % 3;
        // Each group holds three start values, then three targets: i = 4 is group 1, channel 1,
        // read from entries 7 and 10. Start 100 and target 142 with n = 21 give 120 at k = 10.
        const int32_t start = gRelearnLightFade[6 * group + c], target = gRelearnLightFade[6 * group + 3 + c];
        *bytes[i] = uint8_t(std::clamp(start + k * (target - start) / n, 0, 255));
    }
}

void RelearnScene_ResetLights(RelearnScene* s) {
    for (int32_t c = 0; c < 3; c++) {
        s->tuning.lights[0].colour[c] = uint8_t(gRelearnLightFade[c]);
        s->tuning.lights[1].colour[c] = uint8_t(gRelearnLightFade[6 + c]);
        s->tuning.ambient[c] = uint8_t(gRelearnLightFade[12 + c]);
    }
    s->fade_step = 0;
}

// Chases P while a move carries the creature away, then brings T back to P2. Each call advances
// the state, so calling it twice in a frame doubles the speed.
void RelearnScene_FollowCamera(RelearnScene* s, Vec3f* eye, Vec3f* target) {
    if (s->first_frame) {
        RelearnScene_UpdateSparkle(s, 0);
        s->ease[0] = s->ease[1] = 0;
        s->first_frame = false;
    }
    const CreatureTuning& p = s->place;
    const float dTP = Distance(s->T, s->P), dT2 = Distance(s->T, s->P2), dP2 = Distance(s->P, s->P2);
    const float dOG = Distance(s->O, s->G);
    s->settled = s->move_playing || (dT2 <= 40.0f && dOG <= 40.0f);
    if (dP2 > p.search_look) {
        // The chase covers a fixed share of the gap, such as 50 of 500 units at move_speed 0.1,
        // and pauses once P is within search_null.
        if (dTP > p.search_null && s->move_playing) {
            s->follow = true;
            if (s->species != 121 || s->P2.y <= s->T.y) {
                s->T = Toward(s->T, s->P, dTP * p.move_speed);
            }
            s->ease[0] += 2048;
            s->ease[1] = 0;
        } else if (s->follow) {
            // Following ends only when the move is over and T is within 10 units of P2; the step
            // below still runs this time.
            if (!s->move_playing && dT2 < 10.0f) s->follow = false;
            s->ease[1] = std::min(s->ease[1], 0x4000);
            const Vec3f moved = Toward(s->T, s->P2, dT2 * p.move_speed2);
            // While the move plays, a step back toward P2 is dropped if it would leave P
            // search_null or more away, since the chase would then pull T out again.
            if (!(Distance(moved, s->P) >= p.search_null && s->move_playing)) {
                s->T = moved;
            }
            s->ease[1] += 1024;
            s->ease[0] = 0;
        }
    } else {
        // Starting from 0, the sine rises to 1 over 16 calls, which gives a soft start. The clamp
        // comes before the addition, so the angle tops out at 0x4400, where the sine is still
        // about 0.995.
        s->ease[0] = std::min(s->ease[0], 0x4000) + 1024;
        const float k = AngleSine(s->ease[0]);
        s->T = Toward(s->T, s->P2, dT2 * 0.15f * k);
        // Apart from resets, O moves in this branch alone, so the eye keeps its offset from T
        // through a chase.
        s->O = Toward(s->O, s->G, dOG * 0.05f * k);
    }
    *eye = {s->O.x + s->T.x + p.cameraoffset.x, s->O.y + s->T.y + p.cameraoffset.y,
            s->O.z + s->T.z + p.cameraoffset.z};
    *target = s->T;
}
