// What the spinning-top game shows: the scene camera, each player's four model objects and their
// callbacks, the contact sparks, the after-image trails, the corner panels, knockout icons and the
// timer, and the library's overlays of each state.
//
// The camera callback, the creature, base, ring and spare objects, sparks, trails (an entry without
// a colour is drawn clear), the corner panels, the knockout row and the timer with its last-seconds
// sounds.
#include <cmath>
#include <cstring>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/spinning_top/spinning_top.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/game_math.h"
#include "kernel/video.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "port/dl/dl.h"
#include "sound/game_sound.h"
#include "vev/utils/FloatToInt.h"

using namespace MgCommands;

// Indexed by set and by 4 i + j with i < j, so six of the sixteen places in a set are in use: 1,
// 2, 3, 6, 7 and 11.
ModelObject gSpinTopSparks[2][16];
extern CameraNode* gSpinTopCameraNode;
extern MgPlayerTags gSpinTopTags;
extern MgMarkerSet gSpinTopMarkers;
extern MgResultBanner gSpinTopBanner;
extern MgIntroPage gSpinTopIntro;
extern GraphNode* gSpinTopSceneRoot;

namespace {

constexpr uint32_t kSpriteSetupList = 0x80094E38;  // the resident 2D texture-rectangle set-up
constexpr uint32_t kSpriteCloseList = 0x80094F50;
constexpr int32_t kCornerX[4] = {22, 270, 22, 270}, kCornerY[4] = {19, 19, 202, 202};
// The right-hand players' rows grow leftwards, away from the screen's edge: player 1's icons stand
// at 254, 239, 224 and so on.
constexpr int32_t kKnockX[4] = {50, 254, 50, 254}, kKnockY[4] = {22, 22, 203, 205}, kKnockStep[4] = {15, -15, 15, -15};
// The pictures run forwards and then back; each entry lasts two counts of gClock, which makes its
// cycle of 12.
constexpr int32_t kClockFrames[6] = {0, 1, 2, 3, 2, 1};
constexpr uint32_t kDigitPrim = 0xDCBE78FFu, kDigitEnv = 0x3C3C64FFu;

int32_t gPulse;  // the timer frame's pulse phase, 0..31
int32_t gClock;  // the clock's phase, 0..11

const SpinTopTuning& T() {
    return gSpinTopTuning;
}

bool Paused() {
    return MgPause_IsPaused() != 0;
}

bool Demo() {
    return gSpinTopContext != nullptr && gSpinTopContext->kind == kMgKindDemo;
}

// Valid only on a node whose callback value was set to a player pointer, as
// SpinTop_InitPlayerModels does for the creature and the base.
SpinTopPlayer* PlayerOf(GraphNode* node) {
    return reinterpret_cast<SpinTopPlayer*>(uintptr_t(node->callback_value));
}

// Null when the index is out of range or the tags have no records, so callers must test it.
MgPlayerTag* Tag(int32_t i) {
    return i >= 0 && i < gSpinTopTags.actors.capacity && gSpinTopTags.records != nullptr ? &gSpinTopTags.records[i]
                                                                                         : nullptr;
}

// The alpha a trail entry's colour takes: its value converted to an integer, the low byte kept.
uint32_t AlphaByte(float v) {
    // Values past 255 wrap and are not clamped: 300 gives 44.
    return uint32_t(Vev::TruncToInt32(v)) & 0xFF;
}

void SetScale(ModelObject* o, float s) {
    o->scale = {s, s, s};
}

// The creature's or the ring's matrix: the displayed tilt, the heading (not for the ring) and a
// wobble, moved x along the top's axis.
void TopMatrix(SpinTopPlayer* p, ModelObject* o, double x, bool heading) {
    const SpinTopGame* g = SpinTop_SideOf(p)->game;
    QuatD w;
    // A top wobbles while it waits to respawn with its animation ended, and in play while its
    // timer, the stun left, is above 0.
    const bool wobble = (p->state == kSpinTopRespawnWait && SpinTop_SideOf(p)->anim.ended != 0) ||
                        (p->state == kSpinTopInPlay && p->timer > 0.0);
    if (wobble && g != nullptr) {
        // The swing follows game time and stays within 0.03 either way.
        QuatD_FromEuler(&w, 0.0, 0.0, std::sin(g->elapsed * 0.02) * 0.03);
    } else {
        QuatD_Identity(&w);
    }
    QuatD turn, q;
    if (heading) {
        QuatD_FromEuler(&turn, 0.0, p->heading, 0.0);
        QuatD_Mul(&turn, &turn, &w);
    } else {
        turn = w;
    }
    // The look goes on the left of the product, so heading and wobble act in the top's own tilted
    // frame and the spin stays about its axis.
    QuatD_Mul(&q, &p->look, &turn);
    QuatD_Normalize(&q, &q);
    QuatD_ToMatrix(&q, o->matrix);
    Vec3d axis;
    QuatD_GetAxis(&q, &axis);
    // The creature passes minus the radius and the ring plus the radius, which puts them at
    // opposite ends of the body along its axis.
    o->matrix[3][0] = float(p->body.pos.x + axis.x * x);
    o->matrix[3][1] = float(p->body.pos.y + axis.y * x);
    o->matrix[3][2] = float(p->body.pos.z + axis.z * x);
    if (heading) {
        // Only the creature's call moves the tag, so the ring's call can't overwrite it. The
        // offset lies along the tilted axis; an upright top gives (0, tag_offset, 0), the value
        // set at start.
        if (MgPlayerTag* tag = Tag(p->index)) {
            tag->offset[0] = float(axis.x * T().tag_offset);
            tag->offset[1] = float(axis.y * T().tag_offset);
            tag->offset[2] = float(axis.z * T().tag_offset);
        }
    }
}

void TexRect(float x0, float y0, float x1, float y1, int32_t step) {
    // 10.2 coordinates; a top-left beyond the screen's edge is clamped and the texture moved along.
    int32_t s = 0, t = 0;
    int32_t ix0 = int32_t(x0 * 4.0f), iy0 = int32_t(y0 * 4.0f);
    const int32_t ix1 = int32_t(x1 * 4.0f), iy1 = int32_t(y1 * 4.0f);
    // A rectangle wholly left of or above the screen must be dropped: the command's 12-bit fields
    // can't hold a negative, and -4 would turn into 4092, or 1023 pixels.
    if (ix1 <= 0 || iy1 <= 0) {
        return;
    }
    if (ix0 < 0) {
        // Brings quarter pixels times a 5.10 step to the 10.5 texture coordinate. A left edge at
        // -10 is -40; with step 910 this gives 40 * 910 / 4 >> 5 = 284, about 8.9 texels skipped.
        s = -ix0 * step / 4 >> 5;
        ix0 = 0;
    }
    if (iy0 < 0) {
        t = -iy0 * step / 4 >> 5;
        iy0 = 0;
    }
    // These three commands form one texture rectangle and must stay together in this order: the
    // corners (lower right first), the texture start, then the steps across and down.
    Emit(0xE4000000u | uint32_t(ix1 & 0xFFF) << 12 | uint32_t(iy1 & 0xFFF),
         uint64_t(uint32_t(ix0 & 0xFFF) << 12 | uint32_t(iy0 & 0xFFF)));
    Emit(0xE1000000u, uint64_t(uint32_t(s & 0xFFFF) << 16 | uint32_t(t & 0xFFFF)));
    Emit(0xF1000000u, uint64_t(uint32_t(step) << 16 | uint32_t(step)));
}

void DrawImage(int32_t file, int32_t image, int32_t x, int32_t y) {
    // A picture that isn't available is left out and the rest of the screen still draws.
    if (SpriteImage* picture = Sprite_Get(file, image)) {
        Sprite_Draw(x, y, picture, 0, 0);
    }
}

}  // namespace

// ---- Camera ----

int32_t SpinTop_CameraCallback(int32_t event, GraphNode* node) {
    // Only event 2 sets up the camera; other events return 0 and leave it as it was.
    if (event != 2) {
        return 0;
    }
    auto* camera = reinterpret_cast<CameraNode*>(node);
    gSpinTopCameraNode = camera;
    const double* k = gSpinTopCameraDegrees;
    // The two table entries form the factor that converts the tuned pitch; a zero divisor gives a
    // level view.
    const double pitch = k[1] != 0.0 ? T().cam_pitch * k[0] / k[1] : 0.0;
    const double d = T().cam_distance, h = T().cam_height;
    // The eye lies on a circle of radius d about the target (0, h, 0), in the plane x = 0. At 30
    // degrees it is d / 2 above the target and 0.87 d in front of it.
    Camera_LookAt(camera, 0.0f, float(std::sin(pitch) * d + h), float(std::cos(pitch) * d), 0.0f, float(h), 0.0f, 0);
    Camera_SetPerspective(camera, float(T().cam_fov), 64.0f, 32768.0f);
    if (gSpinTopGame != nullptr) {
        // Built after the look-at and the perspective, since it takes the finished camera;
        // SpinTop_PushTrail projects with the result.
        MgCam_BuildMatrices(&gSpinTopGame->camera, camera);
    }
    return 1;
}

// ---- Player models ----

void SpinTop_InitPlayerModels(SpinTopPlayer* p, PreloadTable* table, GraphNode* creature) {
    SpinTopSide* side = SpinTop_SideOf(p);
    static const int32_t kRing[4] = {197, 198, 195, 196}, kSpare[4] = {191, 192, 194, 193};
    // The index must already be set: it picks the ring and spare models and the tag. Outside 0..3
    // both models fall back to number 0.
    const int32_t i = p->index;
    GraphNode* graphs[4] = {
        creature, static_cast<GraphNode*>(Preload_GetModel(table, 79)),
        static_cast<GraphNode*>(Preload_GetModel(table, uint32_t(i >= 0 && i < 4 ? kRing[i] : 0))),
        static_cast<GraphNode*>(Preload_GetModel(table, uint32_t(i >= 0 && i < 4 ? kSpare[i] : 0)))};
    // The order must match graphs above, as the loop pairs the two arrays by position.
    ModelObject* objects[4] = {&side->creature, &side->base, &side->ring, &side->spare};
    for (int32_t k = 0; k < 4; k++) {
        Scene_AddObject(objects[k]);
        Obj3D_Init(objects[k], 0, -1, graphs[k]);
        *static_cast<uint8_t*>(SpinTop_NodeField(objects[k], 2)) |= 0x10;
    }
    // A size of 200 is scale 1, so a top of size 20 gets 0.1 and its ring 0.5. The creature and
    // ring scales are only starting values; the creature's callback sets them again.
    const float s = float(p->size / 200.0);
    SetScale(&side->creature, s);
    SetScale(&side->base, s);
    SetScale(&side->ring, 5.0f * s);
    *static_cast<uint8_t*>(SpinTop_NodeField(&side->ring, 29)) = 255;
    // Only the creature and the base have callbacks. The creature's also places, scales, shows and
    // hides the ring, which has none of its own.
    GraphNode_SetCallback(&side->creature.node, reinterpret_cast<uint64_t>(&SpinTop_CreatureCallback),
                          reinterpret_cast<uint64_t>(p));
    GraphNode_SetCallback(&side->base.node, reinterpret_cast<uint64_t>(&SpinTop_BaseCallback),
                          reinterpret_cast<uint64_t>(p));
    // The tag hangs on the creature object, so that object must stay in place as long as the tag
    // does.
    if (MgPlayerTag* tag = Tag(i)) {
        tag->anchor = &side->creature;
        tag->offset[0] = 0.0f;
        tag->offset[1] = float(T().tag_offset);
        tag->offset[2] = 0.0f;
        tag->colour[0] = tag->colour[1] = tag->colour[2] = 255;
        tag->colour[3] = 200;
        MgActor& actor = gSpinTopTags.actors.slots[i];
        actor.model.scale = {10.0f, 10.0f, 10.0f};
    }
    MgAnim_Init(&side->anim, &side->creature, kSpinTopAnimTable);
}

// The recharge left drives the size in two straight parts: from ring_start down to ring_min at
// ring_turn, then on to ring_end at 0. A dash overrides both with a fixed size.
double SpinTop_RingScale(const SpinTopPlayer* p) {
    if (p->dash > 0.0) {
        return T().ring_dash;
    }
    const double c = p->recharge;
    // Without a turning point a single line runs from ring_start to ring_min, and the division by
    // ring_turn at the end is avoided.
    if (T().ring_turn <= 0.0) {
        return T().ring_min + (T().ring_start - T().ring_min) * (T().recharge_time != 0.0 ? c / T().recharge_time : 0.0);
    }
    if (c > T().ring_turn) {
        const double span = T().recharge_time - T().ring_turn;
        // With a recharge time of 4, a turn at 1, ring_start 3 and ring_min 1, a recharge of 2.5
        // gives 1 + 1.5 * 2 / 3 = 2.
        return T().ring_min + (span != 0.0 ? (c - T().ring_turn) * (T().ring_start - T().ring_min) / span : 0.0);
    }
    return T().ring_min + (T().ring_turn - c) * (T().ring_end - T().ring_min) / T().ring_turn;
}

int32_t SpinTop_CreatureCallback(int32_t event, GraphNode* node) {
    SpinTopPlayer* p = PlayerOf(node);
    SpinTopSide* side = SpinTop_SideOf(p);
    *static_cast<uint8_t*>(SpinTop_NodeField(&side->creature, 2)) |= 0x10;
    if (event != 2) {
        return 0;
    }
    TopMatrix(p, &side->creature, -p->body.radius, true);
    *static_cast<uint8_t*>(SpinTop_NodeField(&side->spare, 1)) &= uint8_t(~1);
    // The ring shows only in play, during a dash and the recharge after it, so its absence tells
    // the player that a dash is ready.
    const bool ring = p->state == kSpinTopInPlay && (p->dash > 0.0 || p->recharge > 0.0);
    uint8_t& ring_flags = *static_cast<uint8_t*>(SpinTop_NodeField(&side->ring, 1));
    if (ring) {
        ring_flags |= 1;
        *static_cast<uint8_t*>(SpinTop_NodeField(&side->ring, 29)) = 255;
        SetScale(&side->ring, float(SpinTop_RingScale(p) * p->size / 200.0));
        // The ring is placed without the heading, so it tilts with the top but doesn't turn with
        // it.
        TopMatrix(p, &side->ring, p->body.radius, false);
    } else {
        ring_flags &= uint8_t(~1);
    }
    *static_cast<uint8_t*>(SpinTop_NodeField(&side->spare, 29)) = 5;
    MgAnim_Apply(&side->anim);
    const float s = float(p->size / 200.0);
    // Only a stun from a dashing top's hit tints the creature; an ordinary stun shows just the
    // wobble.
    const bool tint = p->state == kSpinTopInPlay && p->timer > 0.0 && p->hit_by_dash != 0;
    const uint8_t colour[4] = {255, uint8_t(tint ? 127 : 255), uint8_t(tint ? 127 : 255), uint8_t(tint ? 150 : 0)};
    for (uint32_t k = 0; k < 4; k++) {
        *static_cast<uint8_t*>(SpinTop_NodeField(&side->creature, 160 + k)) = colour[k];
    }
    // The stretch moves by at most 0.2 a call, so a dash reaches 1.5 over three calls (1.2, 1.4,
    // 1.5) and doesn't jump. It goes by calls, not by elapsed time.
    p->squash = float(MathD_StepToward(p->squash, p->dash > 0.0 ? 1.5 : 1.0, 0.2));
    // Width shrinks as height grows so that the volume stays the same: at 1.5 the width factor is
    // 0.816, and 0.816 * 0.816 * 1.5 is 1. The stretch must stay above 0 for the division.
    const float xz = std::sqrt(1.0f / p->squash) * s;
    side->creature.scale = {xz, p->squash * s, xz};
    return 0;
}

int32_t SpinTop_BaseCallback(int32_t event, GraphNode* node) {
    SpinTopPlayer* p = PlayerOf(node);
    SpinTopSide* side = SpinTop_SideOf(p);
    *static_cast<uint8_t*>(SpinTop_NodeField(&side->base, 2)) |= 0x10;
    if (event != 2 || side->game == nullptr) {
        return 0;
    }
    const SpinTopGame* g = side->game;
    Vec3d at;
    QuatD q;
    // The base lies on the surface below the top. The centre cap is asked first and wins where the
    // bowl also has a point; a top over neither gets its base on the ground plane, unrotated.
    if (SpinTop_CapPointUnder(&g->centre, &p->body, &at)) {
        SpinTop_CapAlign(&g->centre, &p->body, &q);
    } else if (SpinTop_CapPointUnder(&g->bowl, &p->body, &at)) {
        SpinTop_CapAlign(&g->bowl, &p->body, &q);
    } else {
        PlaneD plane = {g->ground.normal, g->ground.offset};
        PlaneD_ProjectPoint(&plane, &p->body.pos, &at);
        QuatD_Identity(&q);
    }
    QuatD_ToMatrix(&q, side->base.matrix);
    side->base.matrix[3][0] = float(at.x);
    side->base.matrix[3][1] = float(at.y);
    side->base.matrix[3][2] = float(at.z);
    return 0;
}

// ---- Sparks ----

void SpinTop_ShowSparks(SpinTopGame* g, int32_t i, int32_t j, const Vec3d* at, bool dash) {
    // Both orders of a pair must share one slot, and SpinTop_UpdateSparks visits only i < j. Tops
    // 3 and 1 become 1 and 3, slot 7.
    if (i > j) {
        const int32_t t = i;
        i = j;
        j = t;
    }
    const int32_t pair = 4 * i + j;
    // A dash hit lights both sets at the same point, an ordinary hit only the first.
    for (int32_t set = 0; set < (dash ? 2 : 1); set++) {
        ModelObject& o = gSpinTopSparks[set][pair];
        o.position = {float(at->x), float(at->y), float(at->z)};
        Obj3D_SetAnimation(&o, 0);
        o.node.flags |= 1;
        // A new contact of the same pair restarts its time, so sparks don't pile up.
        g->sparks[set * 16 + pair] = float(T().spark_time);
    }
}

void SpinTop_UpdateSparks(SpinTopGame* g, double dt) {
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t j = i + 1; j < 4; j++) {
            for (int32_t set = 0; set < 2; set++) {
                float& t = g->sparks[set * 16 + 4 * i + j];
                ModelObject& o = gSpinTopSparks[set][4 * i + j];
                if (t > 0.0f) {
                    // The frame is worked out from the time left, with the step at 0 so the
                    // animation can't also advance by itself. The position is 16.16 fixed point: a
                    // full time gives frame 0, half of it frame 8.
                    Obj3D_SetAnimation(&o, 0);
                    o.anim.step = 0;
                    o.anim.position = int32_t(16.0 - 16.0 * t / T().spark_time) << 16;
                    o.node.flags |= 1;
                    // Counted down after the position is set, so a fresh spark shows its first
                    // frame.
                    t -= float(dt);
                } else {
                    o.node.flags &= uint8_t(~1);
                }
            }
        }
    }
}

// ---- Trails ----

const uint8_t* SpinTop_TrailColour(int32_t index) {
    // Eight bytes an index: SpinTop_DrawTrail uses the first four as the primitive colour, the
    // next three as the environment colour and the last as the alpha it fades.
    return index >= 0 && index < 4 ? &gSpinTopTrailColours[8 * index] : nullptr;
}

void SpinTop_PushTrail(SpinTopPlayer* p) {
    // An entry is written on every call, even with nothing to show. Its size is then -1, so older
    // images still age out of the ten places.
    SpinTopTrailEntry& e = p->trail.entries[p->trail.write % 10];
    const SpinTopSide* side = SpinTop_SideOf(p);
    float size = -1.0f;
    Vec3f screen = {};
    // Images are left while the hit time runs in play, and during a fall as long as no animation
    // sequence is set.
    const bool shown = (p->state == kSpinTopInPlay && p->hit_time > 0.0) ||
                       (p->state == kSpinTopFallen && side->anim.sequence == nullptr);
    if (shown && side->game != nullptr) {
        const Vec3f at = {float(p->body.pos.x), float(p->body.pos.y), float(p->body.pos.z)};
        const MtxF& m = side->game->camera.screen;
        const float w = at.x * m[0][3] + at.y * m[1][3] + at.z * m[2][3] + m[3][3];
        // A point with no projection (w not above 0) is not drawn.
        if (w > 0.0f) {
            MgCam_ProjectPoint(&side->game->camera, &at, &screen);
            size = 1.0f / w;
        }
    }
    e.x = screen.x;
    e.y = screen.y;
    // The bits are copied unconverted; the drawing shifts the low half of this word into the depth
    // command.
    std::memcpy(&e.depth, &screen.z, 4);
    e.colour = p->last_contact;
    e.size = size;
    // The share of the stun time still left: 0.5 of 2 gives 0.25. A stun of 0 gives a clear image
    // and no division by zero.
    e.alpha = float(T().stun != 0.0 ? p->hit_time / T().stun : 0.0);
    p->trail.write = (p->trail.write + 1) % 10;
}

void SpinTop_DrawTrail(const SpinTopPlayer* p) {
    CallList(kSpriteSetupList);
    Emit(0xE200001Cu, 0x005049D8u);
    if (SpriteImage* picture = Sprite_Get(151, 0)) {
        Sprite_LoadTexture(picture);
    }
    Emit(0xD7000002u, 0xFFFFFFFFu);
    Emit(0xE3000C00u, 0);
    Emit(0xE2001D00u, 4);
    Emit(0xFC30D261u, 0x55A5FF7Fu);
    // The first pass draws the large coloured images and the second small white cores. Two full
    // passes keep every core on top of all the coloured images, not just its own.
    for (int32_t pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            Emit(0xFB000000u, 0xFFFFFF80u);
            Emit(0xFA000000u, 0xFFFFFFFFu);
        }
        for (int32_t k = 0; k < 10; k++) {
            // write is the next place to fill and so the oldest entry, which makes write + 9 the
            // newest. With write at 3 the order is 2, 1, 0, 9 and on to 3.
            const SpinTopTrailEntry& e = p->trail.entries[(p->trail.write + 9 - k) % 10];
            if (!(e.size > 0.0f)) {
                continue;
            }
            const uint8_t* c = SpinTop_TrailColour(e.colour);
            // Falls from 1.0 for the newest to 0.1 for the oldest.
            const float fade = 1.0f - float(k) / 10.0f;
            // A rectangle has no depth of its own, so the entry's is set as the primitive depth
            // before each one.
            Emit(0xEE000000u, uint64_t((e.depth << 16) & 0x7FFF0000u));
            if (pass == 0) {
                // An entry without a colour (a top that fell before any collision) is drawn clear.
                const uint32_t prim = c != nullptr ? Rgba(c) : 0;
                const uint32_t env_alpha = c != nullptr ? AlphaByte(fade * float(c[7]) * e.alpha) : 0;
                const uint32_t env = c != nullptr ? uint32_t(c[4]) << 24 | uint32_t(c[5]) << 16 | uint32_t(c[6]) << 8 : 0;
                Emit(0xFA000000u, prim);
                Emit(0xFB000000u, env | env_alpha);
                // 36 pixels at 0x038E / 1024 = 0.89 texels a pixel cover 32 texels; the core's 12
                // pixels at 0x0AAA / 1024 = 2.67 cover the same 32. Size and step must change
                // together.
                TexRect(e.x - 18.0f, e.y - 18.0f, e.x + 18.0f, e.y + 18.0f, 0x038E);
            } else {
                const uint32_t alpha = c != nullptr ? AlphaByte(fade * 128.0f * e.alpha) : 0;
                Emit(0xFB000000u, 0xFFFFFF00u | alpha);
                TexRect(e.x - 6.0f, e.y - 6.0f, e.x + 6.0f, e.y + 6.0f, 0x0AAA);
            }
        }
    }
}

// ---- HUD ----

void SpinTop_LoadHudSprites() {
    // The panels (434), the knockout icons and timer frame (401) and the clock (402) fetch their
    // pictures from these files.
    MgHud_LoadDigits();
    Sprite_LoadFile(434);
    Sprite_LoadFile(401);
    Sprite_LoadFile(402);
}

int32_t SpinTop_KnockoutIcons(const SpinTopPlayer* p, SpinTopIcon* out, int32_t max) {
    const int32_t i = p->index & 3;
    int32_t n = 0;
    int32_t k = 0;
    // k carries on into the second loop, so two knockouts are followed by three dimmed slots, and
    // five or more by none. Each loop also stops at max, which guards the caller's array.
    for (; k < p->knockouts && n < max; k++) {
        // A knockout past the eight recorded ones has no victim: the empty-slot picture.
        const int32_t victim = k < 8 ? p->victims[k] : -1;
        out[n++] = {victim >= 0 && victim < 4 ? victim + 1 : 0, kKnockX[i] + kKnockStep[i] * k, kKnockY[i], 255};
    }
    for (; k < 5 && n < max; k++) {
        out[n++] = {0, kKnockX[i] + kKnockStep[i] * k, kKnockY[i], 100};
    }
    return n;
}

void SpinTop_DrawKnockouts(const SpinTopPlayer* p) {
    SpinTopIcon icons[64];
    const int32_t n = SpinTop_KnockoutIcons(p, icons, 64);
    uint8_t alpha = 0;
    for (int32_t k = 0; k < n; k++) {
        // The alpha is sent only when it changes. The test for the first icon makes sure it is
        // sent at least once, whatever the starting value.
        if (k == 0 || icons[k].alpha != alpha) {
            alpha = icons[k].alpha;
            Emit(0xFB000000u, 0xFFFFFF00u | alpha);
        }
        DrawImage(401, icons[k].image, icons[k].x, icons[k].y);
    }
}

int32_t SpinTop_TimerSeconds(SpinTopGame* g) {
    // The fraction is cut off: a limit of 60 with 0.5 elapsed shows 59, and 0 appears once less
    // than a second is left.
    const int32_t s = int32_t(double(T().time_limit) - g->elapsed);
    // This runs on every drawn frame, so the stored value is what limits each sound to one play
    // per second shown.
    if (s != g->seconds_shown) {
        if (s == 0) {
            Sound_Play(kSoundRequestTimeUp);
        } else if (s >= 1 && s <= 3) {
            Sound_Play(kSoundRequestLastSeconds);
        }
        g->seconds_shown = s;
    }
    return s;
}

namespace {

void SpinTop_DrawPlayerPanel(int32_t i, bool computer) {
    if (SpriteImage* picture = Sprite_Get(434, computer ? 2 + i : 6 + i)) {
        Sprite_LoadTexture(picture);
        // The step 0x500 is 1.25 in 5.10, the inverse of the 0.8 scale, so the whole picture fits
        // the reduced rectangle.
        Gfx_TexRect(kCornerX[i], kCornerY[i], int32_t(float(picture->width) * 0.8f),
                    int32_t(float(picture->height) * 0.8f), 0, 0, 0x500, 0x500, 0);
    }
    MgMarker_DrawSprite(&gSpinTopMarkers, i, kCornerX[i], kCornerY[i], 0.8f, 0.8f);
}

}  // namespace

void SpinTop_DrawTimer(int32_t s, bool paused) {
    const int32_t retraces = Screen_GetFrameCounter();
    CallList(kSpriteSetupList);
    if (!paused) {
        // Advancing by the screen's frame counter keeps the speed the same when frames take
        // longer; a pause holds both phases.
        gPulse = (gPulse + retraces) % 32;
        gClock = (gClock + retraces) % 12;
    }
    if (SpriteImage* frame = Sprite_Get(401, 5)) {
        const float w = float(frame->width);
        // The phase rises to 16 and falls back, which widens the frame by up to a fifth: at 16, x
        // is w * 0.2. Half of x is taken off the left edge so that the frame grows about its
        // middle.
        const float x = w * float(gPulse < 16 ? gPulse : 32 - gPulse) * 0.2f * 0.0625f;
        Emit(0xE200001Cu, 0x00504240u);
        Emit(0xFB000000u, 0xFFFFFFC8u);
        Sprite_DrawScaled(int32_t(138.0f - x / 2.0f), 16, frame, (w + x) / (w > 0.0f ? w : 1.0f), 0, 0);
    }
    Emit(0xFB000000u, 0xFFFFFF9Bu);
    Emit(0xFA000000u, 0xFFFFFFFFu);
    Emit(0xFC629AC5u, 0xFF37FFFFu);
    DrawImage(402, kClockFrames[gClock / 2], 129, 29);
    CallList(kSpriteCloseList);
    MgDraw_BeginSprites();
    Emit(0xFA000000u, kDigitPrim);
    Emit(0xFB000000u, kDigitEnv);
    // Two digits stand at 143 and 159, a single one midway at 151. A value below 0 or above 99
    // draws no digits.
    if (s >= 10 && s <= 99) {
        MgHud_DrawDigit(143, 20, 0.7f, 0.61f, s / 10);
        MgHud_DrawDigit(159, 20, 0.7f, 0.61f, s % 10);
    } else if (s >= 0 && s < 10) {
        MgHud_DrawDigit(151, 20, 0.7f, 0.61f, s);
    }
}

void SpinTop_Draw(SpinTopGame* g) {
    CallList(kSpriteSetupList);
    Emit(0xE200001Cu, 0x0F0A7008u);
    DrawImage(223, 0, 0, 0);
    CallList(kSpriteCloseList);
    // Done before the scene is drawn, so the sparks' visibility and frames are right for this
    // picture.
    SpinTop_UpdateSparks(g, g->dt);
    const bool paused = Paused();
    if (g->state > kSpinTopFadeToPlay) {
        // The scene is still drawn during a pause but not advanced, so it stands still behind the
        // pause menu.
        if (!paused) {
            Scene_NextFrame();
        }
        if (gSpinTopSceneRoot != nullptr) {
            Scene_DrawRoot(gSpinTopSceneRoot);
        }
        // The demo shows no panels, knockouts or timer. As SpinTop_TimerSeconds isn't called then,
        // the last-seconds sounds stay silent too.
        if (!Demo()) {
            for (int32_t i = 0; i < 4; i++) {
                SpinTop_DrawPlayerPanel(i, SpinTop_SideOf(&g->players[i])->control != nullptr);
                SpinTop_DrawKnockouts(&g->players[i]);
            }
        }
        // A pause adds no entries; otherwise the standing tops would fill all ten places and their
        // trails would shrink to a point.
        if (!paused) {
            for (SpinTopPlayer& p : g->players) {
                SpinTop_PushTrail(&p);
            }
        }
        for (const SpinTopPlayer& p : g->players) {
            SpinTop_DrawTrail(&p);
        }
        if (!Demo()) {
            SpinTop_DrawTimer(SpinTop_TimerSeconds(g), paused);
        }
    }
    switch (g->state) {
    case kSpinTopCountdown:
    case kSpinTopPlay:
        if (paused) {
            MgPause_Draw();
        }
        break;
    case kSpinTopResult:
        // The banner waits for its flag, so the result state can run for a while without it.
        if ((g->flags & kSpinTopBannerUp) != 0) {
            MgResult_Draw(&gSpinTopBanner);
        }
        break;
    case kSpinTopAfterMenu:
    case kSpinTopBackToPage: MgAfterMenu_Draw(); break;
    // Reached by the page and the fade to play, the two states in which the scene above isn't
    // drawn.
    default: MgIntro_Draw(&gSpinTopIntro); break;
    }
    // Comes last in every state, so the demo's overlay lies over everything else.
    MgDemo_Draw(&g->demo);
}
