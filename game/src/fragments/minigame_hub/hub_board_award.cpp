// The board's winner show, in the show's own scene: the phase clock (wait, appear, show, vanish,
// finish, done) that brings the winner's creatures on stage one after another, the ring of won
// tokens about them, the fading every piece follows, and the finish the board asks for; its stage:
// each slot's model from the model loader, waited for within the frame (a slot whose species the
// show's table does not hold never comes on), the camera swinging to each one, the two lights
// (model files 220 and 221), the confetti (a second batch that keeps its alpha) and the drop
// object's bounce and rise.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "data/creature.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "pending/pending.h"

using namespace MgCommands;

// Plays the winner show from a single clock: MgHubAward_Update advances phase and progress, and
// the creature, tokens, confetti and lights take their fading from the two. The actor steps and
// draw hooks receive no show argument and reach it through gShow, so one show can be active at a
// time; this camera is shared in the same way. Call MgHubAward_Init first, then set the entries,
// drop the object, start the show and update it once a frame. After MgHubAward_Finish, phase 5
// tells that it is over.
MgOrbitCam gMgHubAwardCamera;

namespace {

// Lengths in updates, indexed by phase. Phases 0 to 3 repeat, so one creature takes 15 + 20 + 150
// + 30 = 215 updates.
constexpr int32_t kDurations[6] = {15, 20, 150, 30, 10, 1};
// Phase 3 leads back to 0, so the finish (4) and done (5) are reached only through next_phase.
// Phase 5 follows itself.
constexpr int32_t kNext[6] = {1, 2, 3, 0, 5, 5};
constexpr int32_t kStageSprite = 358;
constexpr int32_t kTokenSprite = 352;

// Kinds of the confetti pool's pieces.
constexpr int32_t kConfetti = 1;
constexpr int32_t kLateConfetti = 2;  // the second batch: no phase fading
constexpr int32_t kDropFalling = 3;
constexpr int32_t kDropRising = 4;

// Set by the calls that start, update or draw the show, so that steps and hooks run from within
// them find the right one. MgHubAward_Free clears it, which is why they test for null.
MgHubAward* gShow;

// Divides in double so that the full 32-bit value takes part before the result is narrowed to
// float.
float Rand01() {
    return float(double(Rand_Next()) / 4294967296.0);
}

// A hook knows only the model object being drawn. The model is a member of MgActor, so subtracting
// its offset gives the actor; this holds only for objects that came from an actor pool.
MgActor* ActorOf(const ModelObject* o) {
    return o != nullptr ? reinterpret_cast<MgActor*>(reinterpret_cast<uintptr_t>(o) - offsetof(MgActor, model))
                        : nullptr;
}

// The fading as the models take it: alpha as the object's fade, shade in the first byte of its
// colour value (the whole value 255 in the wait and when done).
void Fade(MgActor* a, const MgHubAward* show) {
    // Three updates into the vanish (3 / 30 = 0.1) the fade is 0.75 * 255 = 191 and the shade 25,
    // giving a colour value of 0x19000000.
    ModelObject& m = a->model;
    m.fade = MgHubAward_Alpha(show);
    m.blend_color = show->phase == 0 || show->phase == 5 ? 255u : uint32_t(MgHubAward_Shade(show)) << 24;
}

void Show(MgActor* a, bool shown) {
    if (shown) {
        a->model.node.flags |= kNodeActive;
    } else {
        a->model.node.flags &= ~kNodeActive;
    }
}

// Texture hook of the stage: sprite file 358 image 0.
int32_t StageHook(int32_t event, GraphNode*) {
    if (event == 5) {
        // Without the sprite the pixel address is left out, but the material is still applied.
        if (SpriteImage* s = Sprite_Get(kStageSprite, 0)) {
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(s)));
        }
        Render_ApplyMaterial();
    }
    return 0;
}

// Confetti and lights: the environment colour from the piece's colour and alpha.
int32_t LightHook(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    if (const MgActor* a = ActorOf(gSceneCurrentObject); a != nullptr && a->data != nullptr) {
        const auto* piece = static_cast<const MgHubAwardPiece*>(a->data);
        const uint8_t* c = piece->colour;
        // Both branches leave the lowest byte clear for the fade: a colour of 255, 128, 0 with
        // fade 191 gives 0xFF8000BF. A piece without a colour takes its first byte from the
        // object's colour value and 255 for the next two.
        const uint32_t rgb = c != nullptr ? uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8
                                          : (a->model.blend_color & 0xFF000000u) | 0x00FFFF00u;
        Emit(0xFB000000u, rgb | a->model.fade);
    }
    Render_ApplyMaterial();
    return 0;
}

// A circling token: the token's spin image by its frames.
int32_t TokenHook(int32_t event, GraphNode*) {
    if (event != 5 || gShow == nullptr) {
        return 0;
    }
    if (const MgActor* a = ActorOf(gSceneCurrentObject); a != nullptr && gShow->tokens.list != nullptr) {
        // The tokens share one display list built on kMgSpriteSegmentAddress, so the chosen
        // image's pixel address must be emitted before the list is called. The image changes with
        // the actor's frames and repeats after seven.
        if (SpriteImage* s = Sprite_Get(kTokenSprite, gMgHubTokenSpin[a->frames % 7])) {
            Emit(0xE7000000u, 0);
            Emit(0xFB000000u, 0xFFFFFF00u | a->model.fade);
            Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(s)));
            Emit(0xDE000000u, reinterpret_cast<uint64_t>(gShow->tokens.list));
        }
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t CameraHook(int32_t, GraphNode* node) {
    // Copies the shared camera into the scene's node at each call, which is how the moves made by
    // MgHubAward_Update reach the picture.
    if (node != nullptr) {
        const MgOrbitCam& c = gMgHubAwardCamera;
        Camera_LookAt(reinterpret_cast<CameraNode*>(node), c.eye.x, c.eye.y, c.eye.z, c.centre.x, c.centre.y,
                      c.centre.z, 0);
    }
    return 0;
}

// The species table's row of a species (13 words), null when the table has none.
const uint32_t* SpeciesRow(int32_t species) {
    // A row holds the species, then animation, texture animation and wait flag for normal play (1
    // to 3) and for special play (4 to 6), the scale (7), the rotation (8 and 9) and the position
    // (10 to 12). Species 0 never matches, so an empty row is not taken for an entry.
    for (int32_t k = 0; k < kMgKinds; k++) {
        const uint32_t* row = &gMgHubAwardSpecies[13 * k];
        if (species != 0 && int32_t(row[0]) == species) {
            return row;
        }
    }
    return nullptr;
}

float AsFloat(uint32_t w) {
    // Takes the word's bits as a float instead of converting its value: 0x3F800000 becomes 1.0.
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// Puts slot k's creature on stage: its model through the loader, its animation and place, and the
// camera's swing toward it.
void BringOn(MgHubAward* show, MgActor* a, int32_t k) {
    // The entry is used without a null test because on_stage comes from MgHubAward_NextSlot, which
    // passes over slots without one.
    const MgHubAwardSlot& s = show->slot[k];
    const uint32_t* row = SpeciesRow(s.entry->creature.species);
    show->species_row = row;
    ModelObject& m = a->model;
    // The previous creature is taken off and hidden first, so an early return below leaves the
    // stage empty instead of showing the old model.
    Obj3D_Detach(&m);
    Show(a, false);
    if (row == nullptr || show->loader == nullptr) {
        return;
    }
    ModelLoader_RequestModelEx(show->loader, int32_t(row[0]), uint32_t(s.colour),
                               Creature_IsShinyDv(s.entry->creature.dv) ? 1 : 0);
    ModelLoader_WaitModel(show->loader);
    GraphNode* graph = ModelLoader_GetModelGraph(show->loader);
    if (graph == nullptr) {
        return;
    }
    Obj3D_Init(&m, 0, -1, graph);
    const bool special = (s.flags & kMgHubAwardSpecial) != 0;
    // A special slot opens with its special animation; CreatureStep alternates the two from there.
    show->playing_special = special;
    Obj3D_SetAnimation(&m, int32_t(row[special ? 4 : 1]));
    Obj3D_SetTexAnim(&m, int32_t(row[special ? 5 : 2]));
    const float scale = AsFloat(row[7]);
    m.scale = {scale, scale, scale};
    // Word 8 packs two angles: 0x40002000 gives 0x4000 for x and 0x2000 for y. The z angle is the
    // low half of word 9.
    m.rotation = {int16_t(row[8] >> 16), int16_t(row[8]), int16_t(row[9])};
    m.position = {AsFloat(row[10]), AsFloat(row[11]), AsFloat(row[12])};
    // The table's position is relative to the light, so the light actor has to exist before a
    // creature is brought on; MgHubAward_Start spawns it first.
    if (show->light_actor != nullptr) {
        const Vec3f& o = show->light_actor->model.position;
        m.position = {m.position.x + o.x, m.position.y + o.y, m.position.z + o.z};
    }
    const MgOrbitCam& c = gMgHubAwardCamera;
    // The distance depends on the slot, and the last two arguments are random, from -5 to -25 and
    // from -30 to 30, so the swings differ.
    MgOrbitCam_StartMove(&gMgHubAwardCamera, 170, c.centre.x, c.centre.y, c.centre.z, gMgHubAwardDistances[k],
                         Rand01() * -20 - 5, Rand01() * 60 - 30);
}

void CreatureStep() {
    MgHubAward* show = gShow;
    MgActor* a = gMgCurrentActor;
    if (show == nullptr || a == nullptr) {
        return;
    }
    // Runs once for a newly chosen slot, during the wait while nothing is visible. When only one
    // creature can be shown, the same slot comes up again, brought already equals it, and the
    // loaded model is simply faded in once more.
    if (show->phase == 0 && show->on_stage >= 0 && show->brought != show->on_stage) {
        show->brought = show->on_stage;
        BringOn(show, a, show->on_stage);
    }
    ModelObject& m = a->model;
    // Stops here when nothing was brought on, since the code below needs both a model and its
    // table row.
    if (m.node.first_child == nullptr || show->species_row == nullptr) {
        return;
    }
    Fade(a, show);
    Show(a, m.fade > 0);
    const uint32_t* row = show->species_row;
    const bool special_slot = show->on_stage >= 0 && (show->slot[show->on_stage].flags & kMgHubAwardSpecial) != 0;
    // A finished animation is set again so that it loops. In a special slot each ending also swaps
    // between special and normal play, and the texture animation is changed along with it to stay
    // matched.
    if (Anim_IsFinished(&m)) {
        if (special_slot) {
            show->playing_special = !show->playing_special;
            TexAnim_Stop(&m);
            Obj3D_SetTexAnim(&m, int32_t(row[show->playing_special ? 5 : 2]));
        }
        Obj3D_SetAnimation(&m, int32_t(row[show->playing_special ? 4 : 1]));
    }
    // A texture animation on its last image restarts; a row with its wait flag first waits (a blink).
    if (TexAnim_IsAtLast(&m)) {
        const bool waits = row[show->playing_special ? 6 : 3] != 0;
        // The remainder runs from 0 to 30 and two values pass, so a waiting texture animation
        // restarts after about 15 updates on average. Without the wait flag no random number is
        // drawn.
        if (!waits || Rand_Next() % 31 < 2) {
            Obj3D_SetTexAnim(&m, int32_t(row[show->playing_special ? 5 : 2]));
        }
    }
}

void LightStep() {
    MgHubAward* show = gShow;
    MgActor* a = gMgCurrentActor;
    if (show == nullptr || a == nullptr) {
        return;
    }
    ModelObject& m = a->model;
    // This light follows the show's shade, scaled to a top of 220: a shade of 128 gives 220 * 128
    // / 255 = 110. The other light keeps a fixed fade and is driven by its animation.
    if (a == show->light_actor) {
        m.fade = 255;
        m.blend_color = uint32_t(220 * MgHubAward_Shade(show) / 255) << 24;
        return;
    }
    m.fade = 200;
    switch (show->phase) {
        case 1:
        case 2:
            // The flag rewinds the animation once per round. It then plays up to frame 30 and is
            // held there by speed 0 while the creature is shown.
            if (show->light_restart) {
                Anim_SetFrame(&m, 0);
                Anim_SetSpeed(&m, 0x10000);
                show->light_restart = 0;
            }
            if (Anim_ReachesFrame(&m, 30)) {
                Anim_SetSpeed(&m, 0);
            }
            break;
        case 3:
            Anim_SetSpeed(&m, 0x10000);
            // The vanish plays the rest of the animation. Setting the flag at its end makes the
            // next phase 1 begin from frame 0, even if the animation has run on since.
            if (Anim_IsFinished(&m)) {
                Anim_SetFrame(&m, 0);
                Anim_SetSpeed(&m, 0);
                show->light_restart = 1;
            }
            break;
        case 4:
            // The finish runs the animation at three times the speed and scales the light to
            // nothing at its end; only a new start brings it back.
            Anim_SetSpeed(&m, 0x30000);
            if (Anim_IsFinished(&m)) {
                m.scale = {0, 0, 0};
            }
            break;
        default:
            break;
    }
}

void PieceStep() {
    MgHubAward* show = gShow;
    MgActor* a = gMgCurrentActor;
    if (show == nullptr || a == nullptr) {
        return;
    }
    // Read without a null test: whoever spawns into this pool must set data before the next
    // update, as SpawnConfetti and MgHubAward_StartDrop do.
    auto* piece = static_cast<MgHubAwardPiece*>(a->data);
    Vec3f& p = a->model.position;
    switch (piece->kind) {
        case kConfetti:
        case kLateConfetti:
            if (piece->kind == kConfetti) {
                Fade(a, show);
            }
            // Adds 0 to 4095 to the angle; the cast wraps the sum within 16 bits.
            a->model.rotation.x = int16_t(a->model.rotation.x + int16_t(Rand_Next() & 0xFFF));
            a->model.rotation.y = int16_t(a->model.rotation.y + int16_t(Rand_Next() & 0xFFF));
            p.x += piece->sway * Math_Sin(piece->spin) + piece->drift;
            p.y += piece->fall;
            // A piece that falls out below comes back at the top, and one that leaves at a side is
            // moved 400 across, so the pieces are reused and the batch never thins out.
            if (p.y < -200) {
                p.y = 200;
            }
            if (p.x < -200) {
                p.x += 400;
            } else if (p.x > 200) {
                p.x -= 400;
            }
            break;
        case kDropFalling:
            // From z = 500 at rest the speed reaches -50 on the 20th update, where z would be -25.
            // It is set to 0 and the speed turned to 10, which lifts the object by 15 before it
            // settles.
            piece->speed -= 2.5f;
            p.z += piece->speed;
            if (p.z < 0) {
                p.z = 0;
                piece->speed *= -0.2f;
            }
            break;
        case kDropRising:
            // From y = 30 at rest this gives 332.5 after ten updates and 393 after eleven, where
            // the object passes 360 and its slot is released.
            piece->speed += 5.5f;
            p.y += piece->speed;
            if (p.y > 360) {
                Show(a, false);
                MgActor_Despawn(&show->confetti, a);
                gMgCurrentActor = a;  // the pool's walk goes on from here
            }
            break;
        default:
            break;
    }
}

// Detaches what the reused slot drew before. Without a model the actor still exists but stays
// hidden, so counts and order in the pool do not depend on loaded data.
MgActor* Spawn(MgActorPool* pool, MgActorUpdate step, GraphNode* model) {
    MgActor* a = MgActor_Spawn(pool, step);
    if (a != nullptr) {
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, model);
        Show(a, model != nullptr);
    }
    return a;
}

void SpawnConfetti(MgHubAward* show, int32_t kind) {
    for (int32_t i = 0; i < 32; i++) {
        MgActor* a = Spawn(&show->confetti, PieceStep, show->confetti_model);
        // A full pool ends the batch early.
        if (a == nullptr) {
            return;
        }
        // The piece is found by the actor's slot number, so the two arrays stay paired when slots
        // are reused, and old values are cleared before new ones are set.
        auto& piece = show->piece[a - show->confetti_slot];
        a->data = &piece;
        piece = {};
        piece.kind = kind;
        ModelObject& m = a->model;
        // Starts between 200 and 440, above the wrapping line, so the pieces drift in one after
        // another.
        m.position = {Rand01() * 320 - 160, Rand01() * 240 + 200, 0};
        const float s = Rand01() * 0.05f + 0.15f;
        m.scale = {s, s, s};
        piece.spin = uint16_t(Rand01() * 65536);
        piece.drift = (Rand01() - 0.5f) * 2;
        piece.sway = (Rand01() - 0.5f) * 5;
        piece.fall = -1 - Rand01();
        // Six colours of four bytes are used in turn: piece 7 takes colour 1, at offset 4. The
        // pointer leads into the shared table.
        piece.colour = &gMgHubConfettiColours[4 * (i % 6)];
    }
}

}  // namespace

// Clears the show first, so entries must be set after this call. Files are loaded before the
// models are built from them, and the pools hang under show->root, which is linked into the
// scene's layers so that spawned actors are drawn with it.
void MgHubAward_Init(MgHubAward* show, MgContext* context) {
    gShow = show;
    *show = {};
    show->context = context;
    show->phase = 0;
    // -1 means that no phase is queued, since 0 is a phase of its own.
    show->next_phase = -1;
    show->current = 0;
    show->on_stage = -1;
    show->brought = -1;
    show->light_restart = 1;
    MgOrbitCam_Init(&gMgHubAwardCamera, 0, 45, 0, 900, 60985, 0);
    GraphNode_InitGroup(nullptr, &show->root);
    ModelLoader_Init();
    show->loader = ModelLoader_Create(5);
    ModelArchive_LoadFile(220);
    ModelArchive_LoadFile(221);
    Sprite_LoadFile(kStageSprite);
    Sprite_LoadFile(kTokenSprite);
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        // A scene description whose first four bytes are zero builds nothing; show->scene then
        // stays null and MgHubAward_Draw draws nothing.
        if ((gMgHubAwardSceneGeo[0] | gMgHubAwardSceneGeo[1] | gMgHubAwardSceneGeo[2] | gMgHubAwardSceneGeo[3]) != 0) {
            show->scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubAwardSceneGeo));
        }
        show->drop_model = MgHub_BuildModel(arena, gMgHubAwardDropGeo, StageHook);
        show->confetti_model = MgHub_BuildModel(arena, gMgHubConfettiGeo, LightHook);
        show->tokens.model = MgHub_BuildModel(arena, gMgHubTokenGeo, TokenHook);
        show->light_model_a = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, 220));
        show->light_model_b = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, 221));
        if (show->scene != nullptr) {
            if (CameraNode* camera = GraphNode_FindCamera(show->scene)) {
                GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&CameraHook), 0);
            }
            MgHub_LinkUnderLayers(show->scene, arena, &show->root);
        }
        Heap_TrimArena(arena);
    }
    show->tokens.list = MgSprite_MakeDisplayList(Sprite_Get(kTokenSprite, gMgHubTokenSpin[0]), kMgSpriteSegmentAddress);
    // Room for one batch of 32 confetti pieces and the drop object.
    MgActorPool_InitWithRoot(&show->root, &show->confetti, show->confetti_slot, 33);
    MgActorPool_InitWithRoot(&show->root, &show->creature, &show->creature_slot, 1);
    MgActorPool_InitWithRoot(&show->root, &show->lights, show->light_slot, 2);
    MgActorPool_InitWithRoot(&show->root, &show->tokens.pool, show->tokens.slots, 9);
}

void MgHubAward_SetEntry(MgHubAward* show, int32_t player, int32_t kind, const MgCreatureEntry* entry,
                         bool special, bool shown) {
    if (kind < 0 || kind >= kMgKinds) {
        return;
    }
    MgHubAwardSlot& s = show->slot[kind];
    // Keeps the pointer, so the entry must stay valid for as long as the show uses it.
    s.entry = entry;
    s.colour = MgCtx_GetSlotCreatureColor(nullptr, kind, show->context, player);
    s.flags = uint8_t((special ? kMgHubAwardSpecial : 0) | (shown ? kMgHubAwardShown : 0));
}

// The drop object is taken to be the oldest actor of the confetti pool, so MgHubAward_StartDrop
// has to come before any confetti. Calling this again restarts the clock and respawns tokens,
// lights and creature.
void MgHubAward_Start(MgHubAward* show, int32_t tokens) {
    gShow = show;
    // The drop object rises away.
    if (MgActor* drop = show->confetti.oldest) {
        auto* piece = static_cast<MgHubAwardPiece*>(drop->data);
        if (piece != nullptr) {
            piece->kind = kDropRising;
            piece->speed = 0;
            Show(drop, drop->model.node.first_child != nullptr);
        }
    }
    // The token pool and token_place are used for at most nine tokens.
    show->token_count = std::clamp(tokens, 0, 9);
    show->ring_angle = 0;
    MgActor_DespawnAll(&show->tokens.pool);
    for (int32_t i = 0; i < show->token_count; i++) {
        Spawn(&show->tokens.pool, nullptr, show->tokens.model);
    }
    MgActor_DespawnAll(&show->lights);
    if (MgActor* a = Spawn(&show->lights, LightStep, show->light_model_b)) {
        show->light_actor = a;
        a->model.scale = {0.15f, 0.15f, 0.15f};
    }
    if (MgActor* a = Spawn(&show->lights, LightStep, show->light_model_a)) {
        Obj3D_SetAnimation(&a->model, 0);
        a->model.scale = {0.32f, 0.32f, 0.32f};
        a->model.position.z = 5;
        a->model.fade = 200;
    }
    MgActor_DespawnAll(&show->creature);
    // Spawned without a model and hidden; BringOn gives it one during the first wait.
    if (MgActor* a = MgActor_Spawn(&show->creature, CreatureStep)) {
        Obj3D_Detach(&a->model);
        Show(a, false);
    }
    show->frames = 0;
    show->phase = 0;
    // Forgetting the slot makes the first update choose one and CreatureStep load it.
    // show->current is kept, so the order goes on after the creature shown last.
    show->on_stage = -1;
    show->brought = -1;
    SpawnConfetti(show, kConfetti);
}

void MgHubAward_StartConfetti(MgHubAward* show) {
    gShow = show;
    SpawnConfetti(show, kLateConfetti);
}

void MgHubAward_StartDrop(MgHubAward* show) {
    gShow = show;
    if (MgActor* a = Spawn(&show->confetti, PieceStep, show->drop_model)) {
        auto& piece = show->piece[a - show->confetti_slot];
        piece = {};
        piece.kind = kDropFalling;
        a->data = &piece;
        a->model.position = {0, 30, 500};
    }
}

void MgHubAward_Finish(MgHubAward* show) {
    // Only queues the finish. In phase 2 the next update takes it at once; in the other phases it
    // waits until the running one has ended.
    show->next_phase = 4;
}

int32_t MgHubAward_GetPhase(const MgHubAward* show) {
    return show->phase;
}

// The next slot with a creature to show, cyclically after the current one (the current one last);
// -1 when none is shown.
int32_t MgHubAward_NextSlot(const MgHubAward* show) {
    // Counts up to kMgKinds itself, so the search ends on the current slot. Species without a
    // table row are passed over here, which spares the show an empty turn.
    for (int32_t k = 1; k <= kMgKinds; k++) {
        const int32_t j = (show->current + k) % kMgKinds;
        const MgHubAwardSlot& s = show->slot[j];
        if (s.entry != nullptr && (s.flags & kMgHubAwardShown) != 0 && SpeciesRow(s.entry->creature.species) != nullptr) {
            return j;
        }
    }
    return -1;
}

void MgHubAward_Update(MgHubAward* show) {
    gShow = show;
    show->frames++;
    const int32_t phase = show->phase;
    // The long show phase may be cut short; the fades may not, so nothing jumps from half faded to
    // another phase.
    if (phase == 2 && show->next_phase != -1) {
        show->phase = show->next_phase;
        show->next_phase = -1;
        show->frames = 0;
    } else if (show->frames >= kDurations[phase]) {
        show->frames = 0;
        if (show->next_phase != -1) {
            show->phase = show->next_phase;
            show->next_phase = -1;
        } else {
            show->phase = kNext[phase];
        }
        if (phase == 4 && show->phase == 5) {
            show->frames = 10;
        }
    }
    const int32_t p = show->phase;
    if (p == 0 || p == 5) {
        show->progress = 0;
    } else if (p == 2) {
        show->progress = 1;
    } else {
        // Counts from 0 up to just below 1, since reaching the full length changes the phase: the
        // appear phase goes 0, 1/20 and so on to 19/20, and phase 2 then holds 1.
        show->progress = float(show->frames) / float(kDurations[p]);
    }
    // Once per wait the next creature comes on stage.
    if (p == 0 && phase != 0) {
        show->on_stage = -1;
    }
    // While nobody can be shown on_stage stays -1 and the search is repeated on each update of the
    // wait.
    if (p == 0 && show->on_stage < 0) {
        const int32_t next = MgHubAward_NextSlot(show);
        if (next >= 0) {
            show->current = next;
            show->on_stage = next;
        }
    }
    // The actors run after the clock and the choice of slot, so they see this frame's phase, and a
    // new creature is loaded in the same update.
    MgActor_UpdateAll(&show->confetti);
    MgActor_UpdateAll(&show->creature);
    MgActor_UpdateAll(&show->lights);
    // The ring of tokens.
    const float r = p <= 2 ? 50 * show->progress : 50 * (1 - show->progress);
    int32_t i = 0;
    for (MgActor* a = show->tokens.pool.oldest; a != nullptr && i < show->token_count; a = a->newer, i++) {
        // Four tokens stand 90 degrees apart, so with ring_angle 10 the second is at 100 degrees.
        // With no tokens the loop is not entered and the division never happens.
        const float angle = (360.0f / float(show->token_count) * float(i) + show->ring_angle) * 3.14159265f / 180.0f;
        show->token_place[i] = {std::sin(angle) * r * 2.5f, 55, std::cos(angle) * r * 2.5f};
        a->model.position = show->token_place[i];
        Fade(a, show);
    }
    // Two degrees an update, a full turn in 180 updates.
    show->ring_angle += 2;
    if (show->ring_angle >= 360) {
        show->ring_angle -= 360;
    }
    MgActor_UpdateAll(&show->tokens.pool);
    MgOrbitCam_StepMove(&gMgHubAwardCamera);
}

void MgHubAward_Draw(MgHubAward* show) {
    // The hooks run inside the drawing call below and read gShow, so it has to be set first.
    gShow = show;
    if (show->scene != nullptr) {
        Scene_DrawRoot(show->scene);
    }
}

void MgHubAward_Free(MgHubAward* show) {
    // Takes the pools off the root. The scene's memory is not freed here; it goes with the heap
    // region it was built in, which the board pops afterwards.
    for (MgActorPool* pool : {&show->confetti, &show->creature, &show->lights, &show->tokens.pool}) {
        MgActorPool_ReleaseFrom(&show->root, pool);
    }
    show->scene = nullptr;
    show->light_actor = nullptr;
    if (gShow == show) {
        gShow = nullptr;
    }
}

uint8_t MgHubAward_Alpha(const MgHubAward* show) {
    const float q = show->progress;
    switch (show->phase) {
        // Stays 0 for the first 30 percent, then climbs to full: at progress 0.5 it is 0.2 * 255 /
        // 0.7, cut to 72.
        case 1: return uint8_t(std::max(0.0f, q - 0.3f) * 255 / 0.7f);
        case 2: return uint8_t(q * 255);
        case 3:
        // Reaches 0 at progress 0.4, the 12th update of the vanish and the 4th of the finish; the
        // maximum keeps it there.
        case 4: return uint8_t(std::lround(std::max(0.0f, 1 - 2.5f * q) * 255));
        default: return 0;
    }
}

uint8_t MgHubAward_Shade(const MgHubAward* show) {
    const float q = show->progress;
    switch (show->phase) {
        // Falls while the alpha rises, from 255 to 0, and climbs back over the whole vanish, after
        // the alpha has already reached 0. Halfway through the appearance it is 127.
        case 1: return uint8_t((1 - q) * 255);
        case 2: return 0;
        case 3:
        case 4: return uint8_t(q * 255);
        default: return 255;
    }
}
