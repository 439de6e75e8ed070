// What the egg shot puts on screen besides the library's pages: the field drawn from its own
// collision triangles, the material and camera callbacks of the overlay's geo layouts, one-frame
// shadows under the eggs, the scenery, the four arrows, the HUD's creature icons and the HUD; and
// the tuning values with their rows in the library's tuning menu.
//
// The field's vertex buffers are made at set-up; the callbacks are the material, camera, billboard
// and arrow ones; the four arrows stand at the anchors (left at the origin); the HUD shows icons,
// markers, two-digit scores and seconds. The tuning defaults go by frame rate; the tuning menu has
// 18 rows, the camera's angles shown as signed 16-bit values of the same bits.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot_internal.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_face_camera.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/animation.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "port/dl/dl.h"
#include "vev/utils/FloatToInt.h"

using namespace MgCommands;

using namespace EggShotDetail;

namespace {

// The arrows take their pictures from this sprite: picture 6 shapes the shared display list, and
// icon_ids chooses what an arrow then shows.
constexpr int32_t kHudSprite = 434;
// Base address of segment 15. A list built against it names no picture of its own, so it draws
// whatever SetSegment15 put there last.
constexpr uint32_t kSegment15 = 0x0F000000;
// Yaw in binary angles, 0x10000 to a full turn: 0x2000 is 45 degrees, 0xA000 is 225. Cast to
// int16_t, the values from 0x8000 up turn negative but still mean the same direction.
constexpr uint16_t kArrowYaw[4] = {0x2000, 0x6000, 0xE000, 0xA000};
// The anchor that arrow i stands at: 0 and 1 trade places, and so do 2 and 3. It goes by the same
// index as kArrowYaw, so the two tables must be reordered together.
constexpr int32_t kArrowAnchor[4] = {1, 0, 3, 2};

// The field's display vertices, one buffer per mesh (three per triangle).
GfxVertex g_field[kEggShotMeshes][3 * kEggShotMeshTriangles];

// A shadow's first update removes it, so it lasts from its spawning to the next pass over its
// pool. EggShot_SpawnShadows has to make it again from the egg's new position.
void EggShot_ShadowUpdate() {
    MgActor_Despawn(gMgCurrentPool, gMgCurrentActor);
}

// Swaps a waiting creature for its second model when the game goes to play. The player's number
// travels in the actor's data pointer as a plain integer, put there by EggShot_SpawnIcons.
void EggShot_IconUpdate() {
    MgActor* a = gMgCurrentActor;
    EggShotGame& g = G();
    const int32_t player = int32_t(reinterpret_cast<intptr_t>(a->data));
    // The animation id is what makes the swap happen once: it is 0 while the icon waits and 3 or 4
    // afterwards. The range test keeps a marker's -1 away from shooter_models.
    if (g.state != kMgToPlay || player < 0 || player > 3 || a->model.anim.id != 0) {
        return;
    }
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.shooter_models[player][1]);
    // One draw in five on average picks animation 4, the others 3.
    Obj3D_SetAnimation(&a->model, Rand_Next() % 5 == 0 ? 4 : 3);
    Anim_SetFrame(&a->model, 7);
}

// Draws n with one centred digit or with two. Negative values show as 0, and hundreds are dropped:
// 47 gives 4 and 7, 123 gives 2 and 3.
void Digits(int32_t n, int32_t one, int32_t tens, int32_t ones, int32_t y, float scale) {
    if (n <= 9) {
        MgHud_DrawDigit(one, y, scale, scale, std::max(n, 0));
    } else {
        MgHud_DrawDigit(tens, y, scale, scale, (n / 10) % 10);
        MgHud_DrawDigit(ones, y, scale, scale, n % 10);
    }
}

// Puts a label and its value on the same menu row by passing row twice. The type code is given
// apart from T and nothing here compares them, so a caller must keep the two in step.
template <typename T>
void Row(int32_t page, int32_t col, int32_t row, const char* label, int32_t vcol, int32_t type, int32_t digits,
         int32_t decimals, T* value, const T* min, const T* max) {
    MgTune_AddItem(page, col, row, label, vcol, row, type, digits, decimals, value, min, max);
}

// Takes the value and its limits from one triple. The menu is handed addresses inside it, not
// numbers.
template <typename T>
void Row(int32_t page, int32_t col, int32_t row, const char* label, int32_t vcol, int32_t type, int32_t digits,
         int32_t decimals, EggShotTriple<T>& t) {
    Row(page, col, row, label, vcol, type, digits, decimals, &t.value, &t.min, &t.max);
}

}  // namespace

// Gives each triangle three vertices of its own instead of sharing corners, because a corner
// carries the normal of its face. Corner c of triangle i is at 3 * i + c, so corner 2 of triangle
// 5 is vertex 17. The mesh and triangle counts come from EggShot_ComputeAllMeshPlanes, which must
// have run first.
void EggShot_BuildAllMeshVertices() {
    EggShotGame& g = G();
    for (int32_t m = 0; m < g.mesh_count; m++) {
        const EggShotMesh& mesh = g.meshes[m];
        for (int32_t i = 0; i < mesh.triangle_count; i++) {
            const EggShotTriangle& t = mesh.triangles[i];
            for (int32_t c = 0; c < 3; c++) {
                const float* v = &mesh.vertices[3 * t.k[c]];
                GfxVertex& out = g_field[m][3 * i + c];
                // Each a word converted toward zero, its low 16 bits kept (a texture coordinate
                // of a wide field wraps).
                out.x = int16_t(Vev::TruncToInt32(v[0]));
                out.y = int16_t(Vev::TruncToInt32(v[1]));
                out.z = int16_t(Vev::TruncToInt32(v[2]));
                out.flag = 0;
                // Texture coordinates have five fraction bits, so one unit of x or z spans one
                // texel. An x of 1200 becomes 38400, which is stored as -27136.
                out.s = int16_t(Vev::TruncToInt32(v[0] * 32));
                out.t = int16_t(Vev::TruncToInt32(v[2] * 32));
                // The colour bytes hold the normal as signed bytes, as lit vertices need: 1
                // becomes 127, and -1 becomes -127, stored as 0x81.
                out.r = uint8_t(int8_t(t.normal[0] * 127));
                out.g = uint8_t(int8_t(t.normal[1] * 127));
                out.b = uint8_t(int8_t(t.normal[2] * 127));
                out.a = 255;
            }
        }
    }
}

// Emits the field straight from g_field on event 5 and ignores other events.
// EggShot_BuildAllMeshVertices must have filled the buffers for the same counts, or stale vertices
// are drawn.
int32_t EggShot_DrawFieldCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    EggShotGame& g = G();
    for (int32_t m = 0; m < g.mesh_count; m++) {
        Emit(0xE7000000u, 0);
        Emit(0xD9FFFFFFu, 0x400);
        Emit(0xFC5259FFu, 0xFFFFFE38u);
        Emit(0xFB000000u, 0x78C878FFu);
        Emit(0xD7000002u, 0xFFFFFFFFu);
        for (int32_t i = 0; i < g.meshes[m].triangle_count; i++) {
            // Three vertices are loaded afresh for each triangle, since no corner is shared. The
            // triangle command wants slot numbers doubled, so 0, 2 and 4 name slots 0, 1 and 2.
            Emit(0x01000000u | 3u << 12 | 3u << 1,
                 reinterpret_cast<uint64_t>(dl_resolve_vertices(reinterpret_cast<uint64_t>(&g_field[m][3 * i]), 3)));
            Emit(0x05000000u | 0u << 16 | 2u << 8 | 4u, 0);
        }
        Render_ApplyMaterial();
    }
    return 0;
}

int32_t EggShot_EggMaterialCallback(int32_t event, GraphNode*) {
    if (event == 5) {
        Emit(0xE7000000u, 0);
        Emit(0xFCFFFFFFu, 0xFFFCF238u);
        CallDataList(gEggShotEggMaterial);
        Render_ApplyMaterial();
    }
    return 0;
}

int32_t EggShot_ShadowMaterialCallback(int32_t event, GraphNode*) {
    if (event == 5) {
        Emit(0xE7000000u, 0);
        SetSegment15(Pixels(307, 0));
        Emit(0xFB000000u, 0x00000080u);
        CallDataList(gEggShotShadowMaterial);
        Render_ApplyMaterial();
    }
    return 0;
}

// Draws one arrow's picture. The four arrows share a model and a display list, so the picture has
// to be chosen here, from the object now being drawn.
int32_t EggShot_ArrowMaterialCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    EggShotGame& g = G();
    const ModelObject* object = gSceneCurrentObject;
    // The callback value is the arrow's number set in EggShot_InitArrows. The mask keeps it inside
    // icon_ids, and without a current object arrow 0's picture is used.
    const int32_t index = object != nullptr ? int32_t(object->node.callback_value) & 3 : 0;
    Emit(0xE7000000u, 0);
    Emit(0xFCFFD3FFu, 0xFFFCFE38u);
    Emit(0xFB000000u, 0x00000096u);
    // Segment 15 must point at the picture before arrow_list is called, because the list refers to
    // the segment and not to a picture.
    SetSegment15(Pixels(kHudSprite, g.icon_ids[index]));
    // The list stays null when EggShot_InitArrows got no picture; the material is still applied
    // then.
    if (g.arrow_list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(g.arrow_list));
    }
    Render_ApplyMaterial();
    return 0;
}

// Copies the orbit camera's eye and centre into the scene's camera on any event. The node is cast
// unchecked, so this may be attached to camera nodes alone. It also records the node in the game
// record.
int32_t EggShot_CameraCallback(int32_t, GraphNode* node) {
    auto* camera = reinterpret_cast<CameraNode*>(node);
    EggShotGame& g = G();
    if (camera != nullptr) {
        const MgOrbitCam& c = g.camera;
        Camera_LookAt(camera, c.eye.x, c.eye.y, c.eye.z, c.centre.x, c.centre.y, c.centre.z, 0);
        g.camera_node = camera;
    }
    return 1;
}

// This callback and the next differ in the flag they hand on, which is fixed in the function
// because a geo layout names just the function to call.
int32_t EggShot_BillboardCallbackA(int32_t event, GraphNode* node) {
    if (event == 2) {
        MgNode_FaceCamera(node, false);
    }
    return 0;
}

int32_t EggShot_BillboardCallbackB(int32_t event, GraphNode* node) {
    if (event == 2) {
        MgNode_FaceCamera(node, true);
    }
    return 0;
}

// Places an arrow on event 2 by reading its anchor again, so an anchor that moves takes its arrow
// along. Arrow 0 reads anchor 1. The node must be the one inside a ModelObject, since it is cast
// back to the whole object.
int32_t EggShot_ArrowCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    const int32_t index = int32_t(node->callback_value) & 3;
    const float* anchor = G().arrow_anchor[kArrowAnchor[index]];
    auto* object = reinterpret_cast<ModelObject*>(node);
    object->position = {anchor[0], anchor[1] + 1, anchor[2]};
    return 0;
}

// Puts a shadow straight below each live egg that has a floor triangle under it. An egg past the
// edge gets none, and when the shadow pool is full the egg goes without.
void EggShot_SpawnShadows() {
    EggShotGame& g = G();
    ForLive(g.egg_pool, [&](MgActor* egg) {
        const EggShotTriangle* t = EggShot_FindFloorTriangle(egg);
        if (t == nullptr) {
            return;
        }
        MgActor* s = MgActor_Spawn(&g.shadow_pool, EggShot_ShadowUpdate);
        if (s == nullptr) {
            return;
        }
        Obj3D_Detach(&s->model);
        Obj3D_Init(&s->model, 0, -1, g.shadow_model);
        // Follows both the tuning value and the egg's own size: with EGG SIZE 0.8 and a size of 1
        // the scale is 0.6.
        SetScale(s, 0.75f * T().egg_size.value * EggOf(egg).size);
        const float down[3] = {0, -1, 0};
        const float* p = P3(egg);
        // The distance is measured along the downward ray, so taking it from y lands on the
        // triangle's plane even where the floor slopes. An egg at height 60 over a floor at 0 gets
        // its shadow at 0.
        s->model.position = {p[0], p[1] - EggShot_RayPlaneDistance(t, p, down), p[2]};
    });
}

void EggShot_SpawnScenery() {
    EggShotGame& g = G();
    for (int32_t k = 0; k < 3; k++) {
        if (MgActor* a = MgActor_Spawn(&g.scenery_pool, nullptr)) {
            Obj3D_Detach(&a->model);
            Obj3D_Init(&a->model, 0, -1, g.scenery_models[k]);
        }
    }
}

void EggShot_InitArrows() {
    EggShotGame& g = G();
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.arrow_model = MgGraph_BuildLayoutData(arena, gEggShotArrowGeo);
        Heap_TrimArena(arena);
    }
    // Picture 6 gives the list its shape, while the list itself points at segment 15. That lets
    // one list serve four arrows with different pictures.
    if (SpriteImage* picture = Sprite_Get(kHudSprite, 6)) {
        g.arrow_list = MgSprite_MakeDisplayListAt(picture, 0, -12, kSegment15);
    }
    MgActorPool_Init(&g.arrow_pool, g.arrow_slots, 4);
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.arrow_pool, nullptr);
        if (a == nullptr) {
            continue;
        }
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.arrow_model);
        // This number is how both the placing and the material callback tell the arrows apart.
        GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&EggShot_ArrowCallback), uint64_t(i));
        SetScale(a, 9);
        // 0xC889 is -14199 as a signed value, a pitch of about -78 degrees.
        a->model.rotation = {int16_t(0xC889), int16_t(kArrowYaw[i]), 0};
    }
}

// Must run before EggShot_SpawnIcons, which needs both the marker model and the pool. The 8 slots
// are four creatures and four markers.
void EggShot_LoadIconModel() {
    EggShotGame& g = G();
    ModelArchive_LoadFile(183);
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.marker_model = static_cast<GraphNode*>(ModelArchive_BuildGeo(arena, 183, 0));
        Heap_TrimArena(arena);
    }
    MgActorPool_Init(&g.icon_pool, g.icon_slots, 8);
}

void EggShot_SpawnIcons() {
    EggShotGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        Vec3f place;
        MgHud_PlacePlayerIcon(&place, i);
        if (MgActor* a = MgActor_Spawn(&g.icon_pool, EggShot_IconUpdate)) {
            a->data = reinterpret_cast<void*>(intptr_t(i));
            Obj3D_Detach(&a->model);
            Obj3D_Init(&a->model, 0, -1, g.shooter_models[i][0]);
            // The frame count is read from the animation's header, so a model on which animation 0
            // could not be set skips this step.
            if (Obj3D_SetAnimation(&a->model, 0) != 0) {
                // A random start keeps the four creatures from moving in step. The remainder runs
                // from 0 up to and including the frame count.
                Anim_SetFrame(&a->model, int32_t(Rand_Next() % (anim_frame_count(a->model.anim.header) + 1)));
            }
            a->model.position = {place.x, place.y - 7, place.z};
            SetScale(a, 0.08f);
        }
        if (MgActor* m = MgActor_Spawn(&g.icon_pool, nullptr)) {
            // No player: the marker has no update, and EggShot_IconUpdate would turn -1 away as
            // well.
            m->data = reinterpret_cast<void*>(intptr_t(-1));
            Obj3D_Detach(&m->model);
            Obj3D_Init(&m->model, 0, -1, g.marker_model);
            // This is 16 units below the creature, which itself hangs 7 below the icon's place.
            m->model.position = {place.x + 2.5f, place.y - 23, place.z};
            SetScale(m, 0.125f);
        }
    }
}

void EggShot_RemoveIcons() {
    MgActor_DespawnAll(&G().icon_pool);
}

void EggShot_UpdateIcons() {
    MgActor_UpdateAll(&G().icon_pool);
}

void EggShot_DrawHud() {
    EggShotGame& g = G();
    if (g.context->kind == 4) {
        return;
    }
    const int32_t icons[4] = {g.icon_ids[0], g.icon_ids[1], g.icon_ids[2], g.icon_ids[3]};
    MgHud_DrawIconRow(&g.markers, icons);
    for (int32_t i = 0; i < 4; i++) {
        Prim(kMgHudPlayerPrim[i]);
        Env(kMgHudPlayerEnv[i]);
        // Players are 69 pixels apart, and a single digit sits between the places of a pair. For
        // player 2 that is 202 alone, or 194 and 207.
        Digits(g.players[i].score, 64 + 69 * i, 56 + 69 * i, 69 + 69 * i, 18, 0.57f);
    }
    const int32_t h = EggShot_Rate();
    Emit(0xFA000000u, 0xC8FF73FFu);
    Emit(0xFB000000u, 0x004600FFu);
    // Seconds are rounded up, so 0 appears no earlier than the timer itself reaches it. With 30
    // steps a second, 1771 shows 60, 1770 shows 59 and 1 shows 1.
    Digits((g.timer + h - 1) / h, 244, 235, 253, 192, 0.82f);
}

// Fills the triples in the order value, lowest, highest. The frame rate is read here once, so a
// later change of rate needs another call.
void EggShot_SetTuningDefaults() {
    EggShotGame& g = G();
    EggShotTuning& t = g.tuning;
    const float f = float(Video_GetFrameRate());
    // -2 at 60 frames a second and -2.4 at 50, where fewer steps have to add up to the same pull.
    t.gravity = {-120 / f, -6000 / f, 0};
    t.f_bound = {0.6f, 0, 1.0f};
    t.shot_pw = {660 / f, 0, 9999.99f};
    t.spd_mx = {2700 / f, 0, 1000};
    // A factor cannot be scaled by dividing by the rate as the other values are, so 50 Hz has a
    // number of its own.
    t.sp_dec = {f == 50 ? 0.963f : 0.97f, 0, 1.0f};
    t.physics = {3, 1, 10};
    t.eggs = {1, 0, 128};
    t.operation = {2, 0, 3};
    t.shuffle = {0, 0, 1};
    t.egg_size = {0.8f, 0.1f, 10.0f};
    g.so_pos = {1.5f, 0, 3.0f};
    g.so_sc = {1.0f, 0.1f, 10.0f};
}

// Registers the rows by page, column and line. Page 1 has a second column at 16 whose values start
// at 28, the same 12 columns after the label as in the first.
void EggShot_AddTuningRows() {
    EggShotGame& g = G();
    EggShotTuning& t = g.tuning;
    Row(0, 0, 0, "GRAVITY", 12, kMgTuneF32, 1, 3, t.gravity);
    Row(0, 0, 1, "SP DEC", 12, kMgTuneF32, 1, 5, t.sp_dec);
    Row(0, 0, 2, "F_BOUND", 12, kMgTuneF32, 1, 3, t.f_bound);
    Row(0, 0, 3, "PHYSICS", 12, kMgTuneS32, 1, 3, t.physics);
    Row(0, 0, 4, "SHOT_PW", 12, kMgTuneF32, 4, 5, t.shot_pw);
    Row(0, 0, 5, "SPD MX", 12, kMgTuneF32, 3, 3, t.spd_mx);
    Row(1, 0, 0, "EGGS", 12, kMgTuneS32, 2, 3, t.eggs);
    Row(1, 0, 1, "EGG SIZE", 12, kMgTuneF32, 2, 3, t.egg_size);
    Row(1, 16, 0, "SO POS", 28, kMgTuneF32, 2, 3, g.so_pos);
    Row(1, 16, 1, "SO SC", 28, kMgTuneF32, 3, 3, g.so_sc);
    Row(2, 0, 0, "OPERATION", 12, kMgTuneS32, 2, 0, t.operation);
    // The bounds table holds pairs of lowest and highest: entries 0 and 1 limit the three look-at
    // coordinates, 2 and 3 the distance.
    const float* target = &gEggShotCamBounds[0];
    const float* distance = &gEggShotCamBounds[2];
    Row(2, 0, 1, "CAM LOK X", 12, kMgTuneF32, 5, 3, &g.camera.centre.x, &target[0], &target[1]);
    Row(2, 0, 2, "CAM LOK Y", 12, kMgTuneF32, 5, 3, &g.camera.centre.y, &target[0], &target[1]);
    Row(2, 0, 3, "CAM LOK Z", 12, kMgTuneF32, 5, 3, &g.camera.centre.z, &target[0], &target[1]);
    Row(2, 0, 4, "CAM DIST", 12, kMgTuneF32, 5, 3, &g.camera.distance, &distance[0], &distance[1]);
    // The camera's angles are registered as the signed 16-bit values of the same bits.
    auto* pitch = reinterpret_cast<int16_t*>(&g.camera.pitch);
    auto* yaw = reinterpret_cast<int16_t*>(&g.camera.yaw);
    Row(2, 0, 5, "CAM AG_X", 14, kMgTuneS16, 5, 0, pitch, &gEggShotAngleBounds[0], &gEggShotAngleBounds[1]);
    Row(2, 0, 6, "CAM AG_Y", 14, kMgTuneS16, 5, 0, yaw, &gEggShotAngleBounds[0], &gEggShotAngleBounds[1]);
    Row(2, 0, 7, "SHUFFLE  ", 12, kMgTuneU8, 1, 0, t.shuffle);
}
