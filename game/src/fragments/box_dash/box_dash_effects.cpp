// The box dash's effect actors (shadows, the box glow, the round sign rising from the box, the
// pickups flying to their takers, the bomb's ring, sparks and smoke) with their materials, and the
// reaction labels' timers and screen places. Kept apart from the displays so that the rules, which
// spawn these, pull in nothing of the drawing.
//
// The round sign rises from the closing box in rounds 0-4; the glow follows the box's state; the
// labels show for 80 scene frames after a late enough dash. The dash's dust puffs come from the
// library's puff pool of 99, in the dash's colour word 0x7FFFFFFF and a picture step of 32; the
// tags over the players sit at the bounce's and the cheer's heights. The smoke's and round sign's
// pools hang under their group nodes at their console places (map globals, which the stage links),
// the other effects under the first scene root. Not built: the sounds' positional ducking
// (Sound_DuckEffects, Sound_RestoreEffects are not in the sound front end).
#include <algorithm>
#include <cmath>

#include "fragments/box_dash/box_dash.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_effects.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"

using namespace MgCommands;

// Runs the short-lived effects as actors in fixed pools. BoxDash_InitEffects sets the pools up,
// spawn functions fill them, BoxDash_UpdateEffects runs each actor's update through
// gMgCurrentActor, and BoxDash_EndEffects empties them. A spawn function returns null when its
// pool is not set up or gives no actor, so callers must accept null. Node and material callbacks
// then place and colour what is drawn from the shared gBoxDashGame state. The label functions fill
// the timers and screen places that BoxDash_DrawReactionLabels reads.
MgActorPool gBoxDashShadows, gBoxDashGlow, gBoxDashSign, gBoxDashPickups, gBoxDashBlasts, gBoxDashSmoke;
BoxDashSprites gBoxDashSprites;
MgPuffPool gBoxDashPuffs;
MgPlayerTags gBoxDashTags;
GraphNode gBoxDashSmokeGroup, gBoxDashSignGroup;

namespace {

// These colours carry no alpha byte, unlike the env colours below. BoxDash_RoundSignMaterial
// shifts them up and puts the sign's current alpha in the low byte.
constexpr uint32_t kSignPrim[5] = {0x96E6FF, 0xDCDCDC, 0xFFFF78, 0xE1D7FF, 0xFFB400};
constexpr uint32_t kSignEnv[5] = {0x28507CFF, 0xBE8200FF, 0xB44600FF, 0x734BA5FF, 0x000000FF};
constexpr float kPickupRise[3] = {12.0f, 13.0f, 12.5f};

// The sizes must match the counts given in BoxDash_InitEffects. The pickup, blast and smoke counts
// must also match the link arrays in box_dash_models.cpp: LinkOf finds no link for a slot past
// their end, and BoxDash_ShowModel then gives that actor no graph.
MgActor g_shadow_slots[4], g_glow_slot[1], g_sign_slot[1], g_pickup_slots[39], g_blast_slots[10], g_smoke_slots[33];
// The blast's kind and the smoke's value word, by slot.
int32_t g_blast_kind[10];
int32_t g_smoke_value[33];

BoxDashGame& G() {
    return gBoxDashGame;
}

// The actor must come from this same pool, because the index is plain pointer distance from its
// first slot.
int32_t SlotOf(const MgActorPool& pool, const MgActor* a) {
    return int32_t(a - pool.slots);
}

// A direction from a draw: (draw mod 0xFFFF) >> 4 as a step of the 4096-step sine table.
uint16_t Turn(uint32_t draw) {
    // The two shifts clear the low four bits: a draw of 0x12345 leaves 0x2346 after the modulo and
    // gives 0x2340.
    return uint16_t(((draw % 0xFFFF) >> 4) << 4);
}

// Works on gMgCurrentActor, so it belongs in an update function, and the pool passed must be the
// one being updated.
void Despawn(MgActorPool* pool) {
    MgActor_Despawn(pool, gMgCurrentActor);
}

// The actor's model takes the graph (kept as it is without one).
void Give(MgActor* a, GraphNode* graph) {
    if (graph != nullptr) {
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, graph);
    }
}

}  // namespace

// BoxDash_CameraCallback fills these matrices unless camera_hold is set, and BoxDash_PlaceLabel
// projects with them, so both sides must go through this one view of the storage.
MgCamMatrices* BoxDash_Camera() {
    return reinterpret_cast<MgCamMatrices*>(G().camera);
}

// ---- labels ----

void BoxDash_StepLabelTimers(uint16_t scene_frame) {
    BoxDashGame& g = G();
    // The stamp lets this be called several times in one scene frame while the timers count down
    // once.
    if (gBoxDash.label_stamp == scene_frame) {
        return;
    }
    gBoxDash.label_stamp = scene_frame;
    for (int32_t& t : g.label_timer) {
        t = t > 0 ? t - 1 : t;
    }
}

bool BoxDash_LabelShown(int32_t p) {
    const BoxDashGame& g = G();
    // The press must come at least 5 frames after the opening: opened at 100, a press at 104 shows
    // no label and one at 105 does, while its timer lasts.
    return g.press_a[p] - g.open_frame > 4 && g.label_timer[p] > 0;
}

void BoxDash_PlaceLabel(int32_t p) {
    BoxDashGame& g = G();
    const Vec3f at{g.label_anchor[p][0], g.label_anchor[p][1], g.label_anchor[p][2]};
    Vec3f screen{};
    MgCam_ProjectPoint(BoxDash_Camera(), &at, &screen);
    // The result may be non-finite when no camera has set the matrices. BoxDash_DrawReactionLabels
    // tests x and y for that before it turns them into integers.
    g.label_screen[p][0] = screen.x;
    g.label_screen[p][1] = screen.y;
    g.label_screen[p][2] = screen.z;
}

// ---- the dash's puffs and the tags ----

MgActor* BoxDash_SpawnDashPuff(int32_t p) {
    if (gBoxDashPuffs.records == nullptr) {
        return nullptr;
    }
    const BoxDashPoint at = G().pos[p & 3];
    MgActor* a = MgPuff_Spawn(&gBoxDashPuffs, 0, at.x, 10, at.z + 20, 2.25f, 15);
    if (a == nullptr) {
        return nullptr;
    }
    auto* puff = static_cast<MgPuff*>(a->data);
    // Half-red dust: the colour word 0x7FFFFFFF; its pictures turn at a quarter of the usual pace.
    puff->colour[0] = 0x7F;
    puff->colour[1] = puff->colour[2] = puff->colour[3] = 0xFF;
    puff->clock_step = 32;
    return a;
}

float BoxDash_TagHeight(int32_t state, int32_t frame) {
    const auto scaled = [frame](const float* table, int32_t count) {
        // The frame is held inside the table, so the last height stays once the animation has run
        // past it. A table value of 6 gives 6 / 6 * 50 - 5.260833, about 44.74.
        return table[std::clamp(frame, 0, count - 1)] * (1.0f / 6.0f) * 50.0f - 5.260833f;
    };
    if (state == 14) {
        return scaled(gBoxDashBounceTagHeights, 44);
    }
    if (state == 13) {
        return scaled(gBoxDashCheerTagHeights, 50);
    }
    return 55.0f;
}

void BoxDash_SetTagAlpha(uint8_t alpha) {
    // The loop runs to the pool's own capacity and does nothing while there are no records, so it
    // may be called before the tags are set up.
    for (int32_t p = 0; p < gBoxDashTags.actors.capacity && gBoxDashTags.records != nullptr; p++) {
        MgPlayerTag& tag = gBoxDashTags.records[p];
        tag.colour[0] = tag.colour[1] = tag.colour[2] = 255;
        tag.colour[3] = alpha;
    }
}

void BoxDash_PlaceTags() {
    const BoxDashGame& g = G();
    for (int32_t p = 0; p < gBoxDashTags.actors.capacity && gBoxDashTags.records != nullptr; p++) {
        MgPlayerTag& tag = gBoxDashTags.records[p];
        // No anchor is used: the offset itself takes the player's stage position, so this must be
        // called again whenever the players move.
        tag.anchor = nullptr;
        tag.offset[0] = g.pos[p].x;
        tag.offset[1] = BoxDash_TagHeight(g.player_state[p], gBoxDash.anim_frame[p]);
        tag.offset[2] = g.pos[p].z;
    }
}

// ---- effects ----

void BoxDash_InitEffects() {
    // The two groups must be initialised first, since the sign and smoke pools are put under them
    // below.
    GraphNode_InitGroup(nullptr, &gBoxDashSmokeGroup);
    GraphNode_InitGroup(nullptr, &gBoxDashSignGroup);
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashShadows, g_shadow_slots, 4);
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashGlow, g_glow_slot, 1);
    MgActorPool_InitWithRoot(&gBoxDashSignGroup, &gBoxDashSign, g_sign_slot, 1);
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashPickups, g_pickup_slots, 39);
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashBlasts, g_blast_slots, 10);
    MgActorPool_InitWithRoot(&gBoxDashSmokeGroup, &gBoxDashSmoke, g_smoke_slots, 33);
}

void BoxDash_EndEffects() {
    for (MgActorPool* pool : {&gBoxDashShadows, &gBoxDashGlow, &gBoxDashPickups, &gBoxDashBlasts}) {
        // Each pool is released from the root it was given in BoxDash_InitEffects; the two must be
        // changed together.
        MgActorPool_ReleaseFrom(&gSceneRoot1, pool);
        *pool = {};
    }
    MgActorPool_ReleaseFrom(&gBoxDashSmokeGroup, &gBoxDashSmoke);
    MgActorPool_ReleaseFrom(&gBoxDashSignGroup, &gBoxDashSign);
    gBoxDashSmoke = {};
    gBoxDashSign = {};
}

void BoxDash_UpdateEffects() {
    for (MgActorPool* pool : {&gBoxDashShadows, &gBoxDashGlow, &gBoxDashSign, &gBoxDashPickups, &gBoxDashBlasts,
                              &gBoxDashSmoke}) {
        if (pool->slots != nullptr) {
            MgActor_UpdateAll(pool);
        }
    }
}

// Nothing to do here: BoxDash_ShadowCallback moves the shadow with its player when the node gets
// event 2.
void BoxDash_ShadowUpdate() {}

MgActor* BoxDash_SpawnShadow(int32_t p) {
    if (gBoxDashShadows.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashShadows, BoxDash_ShadowUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    // The graph goes by slot and the player by callback value, so a shadow need not sit in the
    // slot of its player's number.
    Give(a, gBoxDash.shadow_graph[SlotOf(gBoxDashShadows, a)]);
    GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&BoxDash_ShadowCallback), uint64_t(p & 3));
    a->model.position = {G().pos[p & 3].x, 0, G().pos[p & 3].z};
    // In 16-bit angles this is -16385, about a quarter turn back round the x axis.
    a->model.rotation.x = int16_t(0xBFFF);
    a->model.scale = {2.5f, 2.5f, 2.5f};
    return a;
}

int32_t BoxDash_ShadowCallback(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    auto* shadow = reinterpret_cast<ModelObject*>(node);
    const int32_t p = int32_t(node->callback_value & 3);
    const BoxDashGame& g = G();
    shadow->position.x = g.pos[p].x;
    shadow->position.z = g.pos[p].z;
    // Smoke trails a player in state 16 on every third animation frame (2, 5, 8 and so on). The
    // radius test is an exact comparison, so it relies on 180 being stored as exactly that value.
    if (g.player_state[p] == 16 && g.radius[p] != 180.0f && (gBoxDash.anim_frame[p] + 1) % 3 == 0) {
        BoxDash_SpawnSmoke(g.pos[p].x, 0, g.pos[p].z, 255);
    }
    return 0;
}

void BoxDash_BoxGlowUpdate() {
    MgActor* a = gMgCurrentActor;
    const int32_t next = gBoxDash.box_frame + 1;
    switch (G().box_state) {
    case 0:
        a->model.scale = {7, 7, 7};
        a->model.fade = 255;
        break;
    case 1: {
        // next - 1 is box_frame itself, so f goes from 0 to 1 over 30 frames. At frame 15 the
        // scale is 5.25 and the value 96. f is not clamped: the glow would go on shrinking if the
        // state outlasted its frames.
        const float f = float(next - 1) / 30.0f;
        const float s = 7 * (1 - f) + 3.5f * f;
        a->model.scale = {s, s, s};
        // The callback value serves as plain storage here: BoxDash_GlowMaterial takes its alpha
        // from it.
        a->model.node.callback_value = uint64_t(uint32_t(int32_t(128 * (1 - f) + 64 * f)));
        break;
    }
    case 2: {
        // The way back takes 27 frames, from scale 3.5 to 7, again without a clamp on f.
        const float f = float(next - 1) / 27.0f;
        const float s = 3.5f * (1 - f) + 7 * f;
        a->model.scale = {s, s, s};
        a->model.fade = uint8_t(int32_t(64 * (1 - f) + 128 * f));
        break;
    }
    default: break;
    }
}

MgActor* BoxDash_SpawnBoxGlow() {
    if (gBoxDashGlow.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashGlow, BoxDash_BoxGlowUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    Give(a, gBoxDash.glow_graph);
    a->model.rotation.x = int16_t(0xBFFF);
    a->model.node.callback_value = 64;
    a->model.position = {0, 0, 0};
    a->model.scale = {3.5f, 3.5f, 3.5f};
    return a;
}

void BoxDash_RoundSignUpdate() {
    MgActor* a = gMgCurrentActor;
    BoxDashGame& g = G();
    // frames: the updates before this one (the pool counts them after each update).
    if (a->frames > 10) {
        // Growth starts from the spawn scale of 2 without a jump: 2.06 at frames 11. At frames 31,
        // the last update, the scale is 3.26 and 21 steps of 12 have brought the alpha from 255 to
        // 3, so the sign is nearly invisible when it goes.
        const float s = 2 + float(a->frames - 10) * 0.06f;
        a->model.scale = {s, s, s};
        g.sign_alpha = std::max(g.sign_alpha - 12, 0);
    }
    if (a->frames > 30) {
        Despawn(&gBoxDashSign);
    }
}

MgActor* BoxDash_SpawnRoundSign() {
    // There are five sign pictures and colour pairs, so rounds past 4 get no sign.
    if (gBoxDashSign.slots == nullptr || G().round > 4) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashSign, BoxDash_RoundSignUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    a->frames = 0;
    Give(a, gBoxDash.sign_graph);
    a->model.position = {0, 0, 0};
    a->model.scale = {2, 2, 2};
    // The alpha lives in the game state, where the material callback reads it, so there can be one
    // sign at a time.
    G().sign_alpha = 255;
    return a;
}

int32_t BoxDash_RoundSignMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const BoxDashGame& g = G();
    Emit(0xE7000000u, 0);
    if (g.round >= 0 && g.round <= 4) {
        // Round 0 at alpha 243 gives 0x96E6FFF3. The clamp keeps the alpha from spilling into the
        // colour bytes.
        Emit(0xFA000000u, kSignPrim[g.round] << 8 | uint32_t(std::clamp(g.sign_alpha, 0, 255)));
        Emit(0xFB000000u, kSignEnv[g.round]);
        Emit(0xFC30B3FFu, 0x5FFEFE38u);
        if (SpriteImage* picture = gBoxDashSprites.sign[g.round]) {
            // Points segment 15 at this round's pixels. The one list, built from the first sign's
            // picture, reads through that segment, so this must come before the list is called,
            // and the five pictures must share size and format.
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
        }
        if (gBoxDashSprites.sign_list != nullptr) {
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(gBoxDashSprites.sign_list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

namespace {

// White with the given alpha, shared by the shadow and the glow, which differ in alpha alone. As
// with the sign, segment 15 must be set before the list runs.
void FlatMaterial(uint32_t env_alpha) {
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0xFFFFFF00u | (env_alpha & 0xFF));
    Emit(0xFCFFD3FFu, 0xFFFEFE38u);
    if (SpriteImage* picture = Sprite_Get(307, 0)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    if (gBoxDashSprites.shadow_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(gBoxDashSprites.shadow_list));
    }
    Render_ApplyMaterial();
}

}  // namespace

int32_t BoxDash_ShadowMaterial(int32_t event, GraphNode*) {
    if (event == 5) {
        FlatMaterial(128);
    }
    return 0;
}

int32_t BoxDash_GlowMaterial(int32_t event, GraphNode*) {
    // The alpha is the low byte of the drawn glow's value.
    if (event == 5) {
        // With no current object the alpha is 0, which draws nothing visible.
        FlatMaterial(gSceneCurrentObject != nullptr ? uint32_t(gSceneCurrentObject->node.callback_value) : 0);
    }
    return 0;
}

void BoxDash_PickupUpdate() {
    MgActor* a = gMgCurrentActor;
    constexpr int32_t kGravity = 35;
    a->model.position.x += a->velocity[0];
    a->model.position.y += a->velocity[1];
    a->model.position.z += a->velocity[2];
    // Integer arithmetic: 35 / 30 is 1 and 35 % 30 is 5, so each update takes 1 from the upward
    // speed and 5 from the fade. With a first speed of 12 the pickup peaks 78 above its start and
    // is back at that height after 25 updates.
    a->velocity[1] -= float(kGravity / 30);
    a->model.fade = uint8_t(std::max(int32_t(a->model.fade) - kGravity % 30, 0));
    // Ends on the 25th update, matching the division by 25 in BoxDash_SpawnPickup; change both
    // together or the pickups stop short of their takers or fly past.
    if (a->frames + 1 >= 25) {
        Despawn(&gBoxDashPickups);
    }
}

MgActor* BoxDash_SpawnPickup(int32_t type, int32_t variant, int32_t mask, int32_t takers, float x, float y, float z) {
    if (gBoxDashPickups.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashPickups, BoxDash_PickupUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    const BoxDashGame& g = G();
    // The lowest-numbered player in the mask is the target; a mask without a known bit falls back
    // to player 0.
    int32_t taker = 0;
    for (int32_t p = 0; p < 4; p++) {
        if ((mask & gBoxDashPlayerBit[p]) != 0) {
            taker = p;
            break;
        }
    }
    BoxDash_ShowModel(a, type == 0 ? (variant == 0 ? kBoxDashPrize1000 : kBoxDashPrize500) : kBoxDashCoin);
    a->frames = 0;
    a->model.position = {x, y, z};
    a->model.fade = 255;
    a->velocity[0] = a->velocity[2] = 0;
    a->velocity[1] = kPickupRise[guRandom() % 3];
    if (type == 0) {
        // With exactly one taker the prize rises straight up. Otherwise it covers the taker's own
        // coordinates in 25 updates, which ends at the taker when it starts from x 0, z 0.
        if (takers != 1) {
            a->velocity[0] = g.pos[taker].x / 25.0f;
            a->velocity[2] = g.pos[taker].z / 25.0f;
        }
        a->model.scale = {0.3555556f, 0.3555556f, 0.3555556f};
    } else {
        // Coins allow for their start: from x 50 to a taker at x 300 the speed is 10 an update.
        a->velocity[0] = (g.pos[taker].x - x) / 25.0f;
        a->velocity[2] = (g.pos[taker].z - z) / 25.0f;
        a->model.scale = {0.2488889f, 0.2488889f, 0.2488889f};
    }
    return a;
}

void BoxDash_BlastUpdate() {
    MgActor* a = gMgCurrentActor;
    const int32_t kind = g_blast_kind[SlotOf(gBoxDashBlasts, a)];
    const int32_t f = a->frames;
    if (kind == 0) {
        // The ring throws a spark at frames 0, 2, 4, 6 and 8, five in all, so one ring and its
        // sparks need at most six of the ten slots.
        if (f <= 8 && f % 2 == 0) {
            BoxDash_SpawnBlast(1);
        }
        if (f >= 9) {
            Despawn(&gBoxDashBlasts);
        }
    } else if (f >= 8) {
        Despawn(&gBoxDashBlasts);
    }
}

MgActor* BoxDash_SpawnBlast(int32_t kind) {
    if (gBoxDashBlasts.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashBlasts, BoxDash_BlastUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    // Set at once after the spawn, because a reused slot still holds the kind of its last actor
    // and the update chooses its course by it.
    g_blast_kind[SlotOf(gBoxDashBlasts, a)] = kind;
    BoxDash_ShowModel(a, kind == 0 ? kBoxDashBlastRing : kBoxDashSpark);
    a->frames = 0;
    const float s = gBoxDashCameraWords[4] / 9.0f;
    a->model.scale = {s, s, s};
    if (kind == 0) {
        a->model.position = {0, 0, 0};
    } else {
        const uint16_t turn = Turn(guRandom());
        const float d = 45.0f * gBoxDashCameraWords[5];
        // Sparks lie on a circle in the upright x-y plane round the ring's centre; the smoke of
        // BoxDash_SpawnBombPuff spreads in the ground plane instead.
        a->model.position = {Math_Cos(turn) * d, Math_Sin(turn) * d, 0};
    }
    return a;
}

void BoxDash_SmokeUpdate() {
    MgActor* a = gMgCurrentActor;
    // The fade is taken from the slot's value at each update, not at the spawn. Just the low byte
    // counts, so 255 is the highest useful value.
    a->model.fade = uint8_t(g_smoke_value[SlotOf(gBoxDashSmoke, a)] & 0xFF);
    if (a->frames > 23) {
        Despawn(&gBoxDashSmoke);
    }
}

MgActor* BoxDash_SpawnSmoke(float x, float y, float z, int32_t value) {
    if (gBoxDashSmoke.slots == nullptr) {
        return nullptr;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashSmoke, BoxDash_SmokeUpdate);
    if (a == nullptr) {
        return nullptr;
    }
    g_smoke_value[SlotOf(gBoxDashSmoke, a)] = value;
    BoxDash_ShowModel(a, kBoxDashSmokeModel);
    a->frames = 0;
    const float s = gBoxDashCameraWords[4] / 9.0f;
    a->model.scale = {s, s, s};
    a->model.position = {x, y, z};
    return a;
}

MgActor* BoxDash_SpawnBombPuff(float distance, uint32_t direction_draw) {
    // The caller supplies the draw, so the same draw gives the same direction, and the distance
    // sets how far from the centre the smoke appears, at height 35.
    const uint16_t turn = Turn(direction_draw);
    return BoxDash_SpawnSmoke(Math_Cos(turn) * distance, 35, Math_Sin(turn) * distance, 255);
}
