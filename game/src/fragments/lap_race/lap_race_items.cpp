// The lap race's dash items (a burst of speed and a hazard left behind), the hazards that throw
// other runners up, the item icons above each runner and the dust its feet kick up.
//
// Item use (the burst also when 24 hazards are live), hazards (appearing, armed, bursting; the stun
// by standing), dust puffs, item icons and their draw callbacks.
#include <algorithm>
#include <cmath>

#include "fragments/lap_race/lap_race_internal.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_face_camera.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "sound/game_sound.h"

using namespace LapRaceDetail;
using MgCommands::Emit;

namespace {

LapRaceHazard& HazardOf(const MgActor* a) {
    return *static_cast<LapRaceHazard*>(a->data);
}
LapRaceItemIcon& IconOf(const MgActor* a) {
    return *static_cast<LapRaceItemIcon*>(a->data);
}

// Clearing the armed flag in the same step stops the hazard from hitting a second runner. The
// frame count restarts because the burst is timed and faded from zero.
void Burst(MgActor* h) {
    h->flags = (h->flags & ~(LAPRACE_HAZARD_APPEARING | LAPRACE_HAZARD_ARMED)) | LAPRACE_HAZARD_BURSTING;
    h->frames = 0;
}

// The model object whose display list is being drawn, as its actor.
MgActor* DrawnActor() {
    // Relies on callback_value holding the actor, which the hazard, dust and icon spawns set. The
    // shadows store their runner there instead, so their draw callback must not use this.
    return gSceneCurrentObject != nullptr ? reinterpret_cast<MgActor*>(gSceneCurrentObject->node.callback_value)
                                          : nullptr;
}

// Packs red into the top byte and alpha into the lowest: 255, 0, 0 with alpha 200 gives
// 0xFF0000C8.
uint32_t Rgba(const uint8_t* c, uint32_t alpha) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | (alpha & 0xFF);
}

}  // namespace

// Runs at the end of a runner's frame, so a hit taken earlier in that frame already blocks the
// item. The runner must be on the ground, neither knocked nor tossed, and hold at least one item.
void LapRace_UseItem(MgActor* a, uint16_t bits) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    if (r.items <= 0 || (a->flags & (LAPRACE_KNOCKED | LAPRACE_TOSSED)) != 0 || Pos(a).y > 0 ||
        (bits & kLapRaceA) == 0) {
        return;
    }
    r.drop_frames = 0;
    // On the last lap the speed jumps to the top and the boost is 0.9 of it; before that the boost
    // is 0.27. With a top speed of 20 that is 18 against 5.4.
    if (r.laps_left < 2) {
        r.speed = g.max_speed;
        r.boost = g.max_speed * 0.9f;
    } else {
        r.boost = g.max_speed * 0.9f * 0.3f;
    }
    // With no free slot there is no hazard, but the item is still spent and the boost stays.
    if (MgActor* h = MgActor_Spawn(&g.hazards, LapRace_HazardUpdate)) {
        Obj3D_Detach(&h->model);
        Obj3D_Init(&h->model, 0, -1, g.hazard_model);
        h->model.node.callback_value = reinterpret_cast<uint64_t>(h);
        h->flags |= LAPRACE_HAZARD_APPEARING;
        Pos(h) = {Pos(a).x, Pos(a).y + kLapRaceRadius, Pos(a).z};
        h->model.rotation.x = int16_t(0xC000);
        SetScale(h, 2.5f);
        // This count runs through the hazard's whole life and picks its picture, while h->frames
        // restarts at each stage.
        LapRaceHazard& rec = HazardOf(h);
        rec.frames = 0;
        rec.owner = uint8_t(r.index);
    }
    // The frame count times the dropping flag, which LapRace_UpdateRunner clears after
    // LapRace_T(8). The bump timer uses the same counter.
    a->frames = 0;
    a->flags |= LAPRACE_DROPPING;
    // Decreased first, so the new count is the index of the icon just used up: going from 3 items
    // to 2 hides icon 2.
    r.items -= 1;
    LapRace_HideItemIcon(a, r.items);
    Sound_PlayVariantAt(kSoundRequestRespawnOrItemDrop, r.index, r.sound_place);
}

// Moves the hazard and takes it through its stages: appearing for LapRace_T(5), armed for
// LapRace_T(175), bursting for LapRace_T(10), then back to the pool. A hit can start the burst
// early, through LapRace_CheckHazardHits.
void LapRace_HazardUpdate() {
    LapRaceGame& g = G();
    MgActor* h = gMgCurrentActor;
    HazardOf(h).frames += 1;
    for (int32_t k = 0; k < 3; k++) {
        (&Pos(h).x)[k] += h->velocity[k];
        h->velocity[k] *= 0.95f;
    }
    if ((h->flags & LAPRACE_HAZARD_APPEARING) != 0) {
        if (h->frames >= LapRace_T(5)) {
            h->flags = (h->flags & ~LAPRACE_HAZARD_APPEARING) | LAPRACE_HAZARD_ARMED;
            h->frames = 0;
        }
    } else if ((h->flags & LAPRACE_HAZARD_BURSTING) != 0) {
        if (h->frames >= LapRace_T(10)) {
            MgActor_Despawn(&g.hazards, h);
        }
    } else if ((h->flags & LAPRACE_HAZARD_ARMED) != 0 && h->frames >= LapRace_T(175)) {
        Burst(h);
    }
}

// Armed hazards within 30 units on the ground plane count, whatever the runner's height, and a
// runner passes through its own unharmed.
void LapRace_CheckHazardHits(MgActor* a) {
    LapRaceGame& g = G();
    LapRaceRunner& r = LapRace_RunnerOf(a);
    ForLive(g.hazards, [&](MgActor* h) {
        if ((h->flags & LAPRACE_HAZARD_ARMED) == 0 || HazardOf(h).owner == r.index) {
            return;
        }
        const float dx = Pos(a).x - Pos(h).x, dz = Pos(a).z - Pos(h).z;
        if (std::sqrt(dx * dx + dz * dz) >= 30) {
            return;
        }
        // A runner already tossed or finished still sets the hazard off but takes no new stun.
        // This also keeps two hazards touched in one frame from stunning twice.
        if ((a->flags & (LAPRACE_TOSSED | LAPRACE_FINISHED)) == 0) {
            r.boost = 0;
            a->velocity[1] = 34.8f;
            const int32_t t20 = LapRace_T(20);
            // The leader is held longest: with LapRace_T(20) at 20, first place gets 20 frames,
            // second 14 and the others 8.
            r.stun_frames = r.standing == 0 ? t20 : r.standing == 1 ? int32_t(float(t20) * 0.7f) : int32_t(float(t20) * 0.4f);
            a->flags |= LAPRACE_TOSSED;
            Sound_PlayVariantAt(kSoundRequestLapRaceKnocked, r.index, r.sound_place);
        }
        Burst(h);
    });
}

int32_t LapRace_HazardDrawCallback(int32_t event, GraphNode*) {
    MgActor* h = DrawnActor();
    if (event != 5 || h == nullptr) {
        return 0;
    }
    LapRaceGame& g = G();
    const LapRaceHazard& rec = HazardOf(h);
    const int32_t frame = gLapRaceHazardFrames[rec.frames % 16];
    int32_t alpha = 200;
    if ((h->flags & LAPRACE_HAZARD_APPEARING) != 0) {
        // Fades in to 200 and, in the burst, back out to 0. With LapRace_T(5) at 10, frame 5 gives
        // 100. The max keeps a zero duration from dividing by zero.
        alpha = h->frames * 200 / std::max(LapRace_T(5), 1);
    } else if ((h->flags & LAPRACE_HAZARD_BURSTING) != 0) {
        alpha = 200 - h->frames * 200 / std::max(LapRace_T(10), 1);
    }
    const uint8_t* c = Colours(rec.owner);
    // Colours and picture are emitted ahead of the display list, because the list draws with the
    // state set before it.
    Emit(0xE7000000u, 0);
    Emit(0xFC30D3FFu, 0x5FFEFE38u);
    Emit(0xFA000000u, Rgba(c, uint32_t(alpha)));
    Emit(0xFB000000u, Rgba(c + 4, uint32_t(alpha)));
    if (SpriteImage* picture = Sprite_Get(150, frame)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    if (g.hazard_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(g.hazard_list));
    }
    Render_ApplyMaterial();
    return 0;
}

// The chance of a puff grows with speed: at half the top speed about half the frames make one, and
// a standing or airborne runner makes none.
void LapRace_KickDust(MgActor* a, float speed) {
    LapRaceGame& g = G();
    if (Pos(a).y > 0 || !(speed > g.max_speed * Unit())) {
        return;
    }
    const LapRaceRunner& r = LapRace_RunnerOf(a);
    // The colour is a flag bit, not an RGB value: player 2 gets bit 26. LapRace_DustDrawCallback
    // turns the bit into a colour.
    const uint32_t colour = (a->flags & LAPRACE_DROPPING) != 0 ? 1u << (24 + (r.index & 3)) : kLapRaceDustPlain;
    const float factor = (a->flags & LAPRACE_TOSSED) != 0 ? 1.0f : r.boost > 0 ? 1.5f : 0.75f;
    const float size = factor * (Unit() + 0.5f);
    // The negated heading throws the dust out behind the runner, faster the faster it runs.
    LapRace_SpawnDust(Pos(a).x, Pos(a).y, Pos(a).z, size, -a->velocity[0] * speed, 5.0f, -a->velocity[2] * speed, colour);
}

void LapRace_SpawnDust(float x, float y, float z, float size, float vx, float vy, float vz, uint32_t colour) {
    LapRaceGame& g = G();
    MgActor* d = MgActor_Spawn(&g.dust, LapRace_DustUpdate);
    if (d == nullptr) {
        return;
    }
    Obj3D_Detach(&d->model);
    Obj3D_Init(&d->model, 0, -1, g.dust_model);
    GraphNode_SetCallback(&d->model.node, reinterpret_cast<uint64_t>(&LapRace_BillboardCallback),
                          reinterpret_cast<uint64_t>(d));
    d->model.node.flags |= 0x10;
    d->flags |= colour;
    // A random head start makes puffs born together fade and vanish at different times. With
    // LapRace_T(6) at 12 it is 0 to 3 frames.
    d->frames = int32_t(Rand_Next() % uint32_t(LapRace_T(6) / 4 + 1));
    Pos(d) = {x, y, z};
    SetScale(d, size);
    d->velocity[0] = vx;
    d->velocity[1] = vy;
    d->velocity[2] = vz;
}

void LapRace_DustUpdate() {
    LapRaceGame& g = G();
    MgActor* d = gMgCurrentActor;
    for (int32_t k = 0; k < 3; k++) {
        (&Pos(d).x)[k] += d->velocity[k];
    }
    const float grow = (d->flags & kLapRaceDustPlain) != 0 ? 1.06f : 1.05f;
    d->model.scale.x *= grow;
    d->model.scale.y *= grow;
    d->model.scale.z *= grow;
    d->velocity[0] *= 0.8f;
    d->velocity[1] *= 0.95f;
    d->velocity[2] *= 0.8f;
    // Adding through uint16_t lets the angle wrap round: 32767 + 255 becomes -32514.
    d->model.rotation.z = int16_t(uint16_t(d->model.rotation.z) + 255);
    if (d->frames >= LapRace_T(6)) {
        MgActor_Despawn(&g.dust, d);
    }
}

int32_t LapRace_DustDrawCallback(int32_t event, GraphNode*) {
    MgActor* d = DrawnActor();
    if (event != 5 || d == nullptr) {
        return 0;
    }
    const int32_t n = d->frames;
    // Eight pictures of two frames each, repeating after 16.
    const int32_t frame = gLapRaceDustFrames[(n % 16) / 2];
    // Fades out over the puff's life: with LapRace_T(6) at 12, frame 3 gives 255 - 63 = 192.
    const uint32_t alpha = uint32_t(255 - n * 255 / std::max(LapRace_T(6), 1)) & 0xFF;
    uint32_t rgb = 0xC8AA8200u;
    if ((d->flags & (1u << 24)) != 0) {
        rgb = 0x8C8CC800u;
    } else if ((d->flags & (1u << 25)) != 0) {
        rgb = 0x8CC88C00u;
    } else if ((d->flags & (3u << 26)) != 0) {
        rgb = 0xDC8C8C00u;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, rgb | alpha);
    if (SpriteImage* picture = Sprite_Get(159, frame)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    Emit(0xDE000000u, reinterpret_cast<uint64_t>(gLapRaceDustList));
    Render_ApplyMaterial();
    return 0;
}

int32_t LapRace_BillboardCallback(int32_t event, GraphNode* node) {
    if (event == 2) {
        MgNode_FaceCamera(node, false);
    }
    return 0;
}

void LapRace_InitItemIcons() {
    LapRaceGame& g = G();
    Sprite_LoadFile(384);
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.icon_model = MgGraph_BuildLayoutData(arena, gLapRaceIconGeo);
        Heap_TrimArena(arena);
    }
    g.icon_list = MgSprite_MakeDisplayList(Sprite_Get(384, 0), 0xF000000);
    // Twelve slots are three icons for each of four runners.
    MgActorPool_InitWithRoot(&gLapRaceIconRoot, &g.icons, g.icon_slots, 12);
    for (int32_t i = 0; i < 12; i++) {
        g.icon_records[i] = {};
        g.icon_records[i].list = g.icon_list;
        // LapRace_SpawnItemIcons reads the record right after spawning and does not set data
        // itself, so the records must be tied to the slots here.
        g.icon_slots[i].data = &g.icon_records[i];
    }
}

// The icons start hidden, with flags at 0, until LapRace_ShowItemIcons turns them on. If the pool
// runs out, the runner keeps the icons it already got.
void LapRace_SpawnItemIcons(MgActor* runner) {
    LapRaceGame& g = G();
    for (int32_t k = 0; k < 3; k++) {
        MgActor* a = MgActor_Spawn(&g.icons, LapRace_ItemIconUpdate);
        if (a == nullptr) {
            return;
        }
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.icon_model);
        GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&LapRace_BillboardCallback),
                              reinterpret_cast<uint64_t>(a));
        a->model.node.flags |= 0x10;
        a->model.blend_color = 0xFFFFFF00u | 255;
        SetScale(a, 1.5f);
        LapRaceItemIcon& icon = IconOf(a);
        icon.index = k;
        icon.runner = runner;
        icon.flags = 0;
    }
}

// A count of 2 shows icons 0 and 1. Icons already visible play their appearing move again, and a
// fade in progress is cancelled and its alpha restored.
void LapRace_ShowItemIcons(MgActor* runner, int32_t count) {
    LapRaceGame& g = G();
    ForLive(g.icons, [&](MgActor* a) {
        LapRaceItemIcon& icon = IconOf(a);
        if (icon.runner == runner && icon.index < count) {
            icon.flags = (icon.flags | LAPRACE_ICON_VISIBLE | LAPRACE_ICON_APPEARING) & ~LAPRACE_ICON_VANISHING;
            a->frames = 0;
            a->model.blend_color = 0xFFFFFF00u | 255;
        }
    });
}

// The icon stays visible here; LapRace_ItemIconUpdate clears that flag once the fade has run.
void LapRace_HideItemIcon(MgActor* runner, int32_t index) {
    LapRaceGame& g = G();
    ForLive(g.icons, [&](MgActor* a) {
        LapRaceItemIcon& icon = IconOf(a);
        if (icon.runner == runner && icon.index == index) {
            icon.flags = (icon.flags | LAPRACE_ICON_VISIBLE | LAPRACE_ICON_VANISHING) & ~LAPRACE_ICON_APPEARING;
            a->frames = 0;
        }
    });
}

void LapRace_ItemIconUpdate() {
    MgActor* a = gMgCurrentActor;
    LapRaceItemIcon& icon = IconOf(a);
    if ((icon.flags & LAPRACE_ICON_VISIBLE) == 0 || icon.runner == nullptr) {
        return;
    }
    // Indexes 0, 1 and 2 stand at x offsets -30, 0 and 30, so the middle icon is over the runner.
    Pos(a) = {Pos(icon.runner).x + float(icon.index * 30 - 30), Pos(icon.runner).y + 110, Pos(icon.runner).z};
    int32_t turn = 4095;
    if ((icon.flags & LAPRACE_ICON_APPEARING) != 0) {
        if (a->frames < 11) {
            // Shrinks from 3.0 to the resting 1.5 over ten frames; frame 5 gives 2.25.
            SetScale(a, (1 - float(a->frames) / 10) * 1.5f + 1.5f);
        } else {
            icon.flags &= ~LAPRACE_ICON_APPEARING;
        }
    }
    if ((icon.flags & LAPRACE_ICON_VANISHING) != 0) {
        if (a->frames < 11) {
            turn = 8190;
            // Alpha falls from 255 to 0 over ten frames, 127 at frame 5, while the icon spins at
            // twice the usual rate. The draw callback reads it back from the low byte of
            // blend_color.
            const uint32_t alpha = uint32_t((1 - float(a->frames) / 10) * 255) & 0xFF;
            a->model.blend_color = 0xFFFFFF00u | alpha;
        } else {
            icon.flags &= ~(LAPRACE_ICON_VISIBLE | LAPRACE_ICON_VANISHING);
        }
    }
    a->model.rotation.z = int16_t(uint16_t(a->model.rotation.z) + turn);
}

int32_t LapRace_ItemIconDrawCallback(int32_t event, GraphNode*) {
    MgActor* a = DrawnActor();
    // The null test on the actor has to come before IconOf, which reads through it.
    if (event != 5 || a == nullptr || (IconOf(a).flags & LAPRACE_ICON_VISIBLE) == 0 || IconOf(a).runner == nullptr) {
        return 0;
    }
    const uint8_t* c = Colours(LapRace_RunnerOf(IconOf(a).runner).index);
    const uint32_t alpha = a->model.blend_color & 0xFF;
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0x00000080u);
    Emit(0xFC30D3FFu, 0x5FFEFE38u);
    Emit(0xFA000000u, Rgba(c, alpha));
    Emit(0xFB000000u, Rgba(c + 4, alpha));
    if (SpriteImage* picture = Sprite_Get(384, 0)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(picture)));
    }
    if (IconOf(a).list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(IconOf(a).list));
    }
    Render_ApplyMaterial();
    return 0;
}

void LapRace_UpdateItemIcons() {
    MgActor_UpdateAll(&G().icons);
}

void LapRace_DespawnItemIcons() {
    LapRaceGame& g = G();
    ForLive(g.icons, [&](MgActor* a) { MgActor_Despawn(&g.icons, a); });
}
