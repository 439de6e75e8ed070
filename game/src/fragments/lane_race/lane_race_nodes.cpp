// The lane race's node callbacks: the camera, the camera-facing turn, the lane floors (their tile
// step, texture rows and blocks of sprite 226), the trap's frames and the texture bindings of the
// shadow, the marker, the course texture, the rival numbers, the ranks and the flags' numbers.
//
// The lane floor draws 16 vertices from the template with texture rows that follow `scroll`, four
// quads each loading a 4,096-byte block of sprite 226 from 2,048 x (`lap` + q), wrapping within the
// picture's pixels. The trap's frames follow the counter of the object drawn; the rank and
// rival-number sprites move away to -5000 from the finish on.
#include <algorithm>

#include "fragments/lane_race/lane_race.h"
#include "fragments/minigame_library/mg_commands.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "models/render_layers.h"
#include "host/address/address.h"
#include "host/dl/dl.h"

using namespace MgCommands;

namespace {

// These are console addresses, not host pointers, so they must go through CallWindowList, which
// turns them into a host list at the time of each call.
constexpr uint32_t kFloorSetUpList = 0x8670B950;
constexpr uint32_t kShadowList = 0x8670BA40;
constexpr uint32_t kMarkerList = 0x8670B660;
constexpr uint32_t kSegment15 = 0x0F000000;
// A load is twice as long as a block step, so neighbouring blocks share half their bytes: block 0
// covers bytes 0 to 4095 and block 1 covers 2048 to 6143.
constexpr uint32_t kBlockBytes = 2048, kLoadBytes = 4096;

// Command DE calls a display list and returns from it. An address that resolves to nothing emits
// no command, so the drawing goes on without that list.
void CallWindowList(uint32_t address) {
    if (const Gfx* list = dl_resolve_display_list(Frag_AddressToPointer(address))) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}

void CallList(const Gfx* list) {
    if (list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}

void* Pixels(int32_t file, int32_t frame) {
    SpriteImage* image = Sprite_Get(file, frame);
    return image != nullptr ? Sprite_GetPixels(image) : nullptr;
}

// Segment 15 at a sprite frame's pixels (left as it was when the frame is missing).
void PointSegment(int32_t file, int32_t frame) {
    // The offset 3C is 15 x 4, the slot of segment 15 in the segment table. The command must come
    // before any list or texture command that addresses the picture through 0F000000.
    if (void* pixels = Pixels(file, frame)) {
        Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(pixels));
    }
}

// The pipe sync comes first because the combiner is about to change while earlier triangles may
// still be drawing. The segment is set before the list is called, so addresses in segment 15
// resolve to this frame.
void Bind(uint32_t combine_hi, uint32_t combine_lo, int32_t file, int32_t frame, const Gfx* list) {
    Emit(0xE7000000u, 0);
    Emit(combine_hi, combine_lo);
    PointSegment(file, frame);
    CallList(list);
    Render_ApplyMaterial();
}

// The index of the drawn object within `objects`, or -1.
template <typename T>
int32_t IndexOf(const T* objects, int32_t count, const ModelObject* drawn) {
    for (int32_t i = 0; i < count; i++) {
        if (&objects[i] == drawn) {
            return i;
        }
    }
    return -1;
}

// Compares against the model embedded in the actor, because that is what gSceneCurrentObject
// points to; the search is by address, so two actors with equal contents stay distinct.
int32_t ActorIndex(const MgActor* actors, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (&actors[i].model == gSceneCurrentObject) {
            return i;
        }
    }
    return -1;
}

int32_t NumberFrame(int32_t display_number) {
    return gLaneRaceNumberFrames[LaneRace_Row(9, display_number)];
}

// The template is stored high byte first whatever the host's order. Bytes FF 38 give FF38, which
// the callers' int16_t cast turns into -200.
uint16_t Be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

}  // namespace

// Runs on every event, and casts the node without checking its kind, so it must be attached to a
// camera node.
int32_t LaneRace_UpdateCamera(int32_t, GraphNode* node) {
    if (node == nullptr) {
        return 0;
    }
    auto* camera = reinterpret_cast<CameraNode*>(node);
    float eye[3];
    LaneRace_CameraEye(eye);
    const LaneRaceState& s = gLaneRaceState;
    Camera_SetPerspective(camera, gLaneRace.fov, 100, 12800);
    Camera_LookAt(camera, eye[0], eye[1], eye[2], s.target_x, s.target_y, s.target_z, uint16_t(gLaneRace.roll));
    return 0;
}

int32_t LaneRace_FaceCamera(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr || node->kind != kNodeTransform || gSceneCurrentCamera == nullptr) {
        return 0;
    }
    // The angles are taken from the camera's target to its eye. A full turn is 65,536, so 0x2000
    // is 45 degrees, and the int16_t casts let the sums wrap round. The distance is needed only to
    // satisfy the call.
    float distance = 0.0f;
    int16_t first = 0, second = 0;
    Vec3f_DistAngles(&gSceneCurrentCamera->target, &gSceneCurrentCamera->eye, &distance, &first, &second);
    auto* turn = reinterpret_cast<TransformNode*>(node);
    turn->rotation.x = int16_t(first + 0x2000);
    turn->rotation.y = int16_t(second - 0x2000);
    return 0;
}

// Counts the start positions from which a full 4,096-byte load still ends inside the picture. For
// 8,192 bytes that is (8192 - 4096) / 2048 + 1 = 3, starting at 0, 2048 and 4096. A missing or
// smaller picture gives 0, and the floor is then not drawn.
int32_t LaneRace_FloorBlocks() {
    const SpriteImage* image = Sprite_Get(226, 0);
    if (image == nullptr) {
        return 0;
    }
    const uint32_t bits = 4u << (image->size & 3);
    const uint32_t bytes = uint32_t(image->width) * image->height * bits / 8;
    return bytes < kLoadBytes ? 0 : int32_t((bytes - kLoadBytes) / kBlockBytes + 1);
}

int32_t LaneRace_DrawLaneFloor(int32_t event, GraphNode* node) {
    if (event != 5 || node == nullptr) {
        return 0;
    }
    const int32_t lane = std::clamp(int32_t(node->callback_value), 0, 3);
    // The tiles step before the checks below, so the lane keeps advancing even on a frame whose
    // floor can't be drawn. It also makes the step depend on this callback running once per frame.
    LaneRace_StepTiles(lane);
    auto* vertices = static_cast<GfxVertex*>(Gfx_AllocListTail(16 * sizeof(GfxVertex)));
    const int32_t blocks = LaneRace_FloorBlocks();
    if (vertices == nullptr || blocks == 0) {
        return 0;
    }
    int32_t rows[16];
    LaneRace_FloorRows(lane, rows);
    for (int32_t i = 0; i < 16; i++) {
        // A template vertex takes 16 bytes in the order x, y, z, flag, s, t, colour. Bytes 10 and
        // 11, the stored t, are skipped because the row worked out from the scroll replaces them.
        const uint8_t* t = &gLaneRaceFloorVertices[16 * i];
        GfxVertex& v = vertices[i];
        v.x = int16_t(Be16(t));
        v.y = int16_t(Be16(t + 2));
        v.z = int16_t(Be16(t + 4));
        v.flag = Be16(t + 6);
        v.s = int16_t(Be16(t + 8));
        v.t = int16_t(rows[i]);
        v.r = t[12];
        v.g = t[13];
        v.b = t[14];
        v.a = t[15];
    }
    CallWindowList(kFloorSetUpList);
    Emit(0xFCFFFFFFu, 0xFFFCF238u);
    PointSegment(226, 0);
    // Loads 16 vertices into slots 0 to 15: 010 holds the count and the last byte is twice the end
    // slot. The buffer comes from the list's own memory because the command keeps its address
    // rather than a copy.
    Emit(0x01010020u, reinterpret_cast<uint64_t>(vertices));
    for (int32_t q = 0; q < 4; q++) {
        // The load must precede the quad's triangles, since the four quads reuse the same texture
        // memory. It copies 2,048 texels of 16 bits, which are 4,096 bytes, and the tile then
        // shows them as 32 x 64 texels.
        const uint32_t block = uint32_t(LaneRace_FloorBlock(lane, q, blocks));
        Emit(0xFD100000u, kSegment15 + kBlockBytes * block);
        Emit(0xF5100000u, 0x07000000u);
        Emit(0xF3000000u, 0x077FF000u);
        Emit(0xF5101000u, 0);
        Emit(0xF2000000u, 0x0007C0FCu);
        // Vertex numbers are doubled in the triangle command. For q = 1 the values are 8, 10, 12
        // and 14, giving triangles 4-5-6 and 4-6-7.
        const uint32_t a = uint32_t(8 * q), b = a + 2, c = a + 4, d = a + 6;
        Emit(0x06000000u | a << 16 | b << 8 | c, a << 16 | c << 8 | d);
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t LaneRace_DrawTrap(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    // The models are searched as one flat run of 4 x 60, so the lane is i / 60 and the entry i %
    // 60: index 125 is entry 5 of lane 2.
    const int32_t i = IndexOf(&gLaneRaceCourseModels[0][0], 240, gSceneCurrentObject);
    if (i < 0) {
        return 0;
    }
    LaneRaceObject& o = gLaneRaceCourseObjects[i / 60][i % 60];
    const int32_t frame = LaneRace_TrapFrame(o.value, gLaneRaceFreeze[0] != 0);
    Bind(0xFCFFFFFFu, 0xFFFCF238u, 205, frame, gLaneRaceScene.trap_list);
    return 0;
}

int32_t LaneRace_BindSprite307(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    PointSegment(307, 1);
    CallWindowList(kShadowList);
    Render_ApplyMaterial();
    return 0;
}

int32_t LaneRace_BindSprite62(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    // Sets the environment colour to opaque blue, which is why this callback doesn't go through
    // Bind.
    Emit(0xFB000000u, 0x0000FFFFu);
    PointSegment(62, 1);
    CallWindowList(kMarkerList);
    Render_ApplyMaterial();
    return 0;
}

int32_t LaneRace_DrawCourseTexture(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Bind(0xFCFFFFFFu, 0xFFFCF238u, 227, gLaneRaceState.texture_frame, gLaneRaceScene.course_list);
    return 0;
}

int32_t LaneRace_DrawRivalNumber(int32_t event, GraphNode*) {
    if (event != 5 || gSceneCurrentObject == nullptr) {
        return 0;
    }
    if (!LaneRace_RanksShown()) {
        // The object is pushed out of view and this callback doesn't bring it back, so whoever
        // shows it again must also set its position.
        gSceneCurrentObject->position.z = -5000.0f;
        return 0;
    }
    const int32_t a = ActorIndex(gLaneRaceRivalActors, 12);
    if (a < 0) {
        return 0;
    }
    const int32_t slot = LaneRace_Row(4, gLaneRaceRivalTable[a]);
    Emit(0xE7000000u, 0);
    // White with alpha 100 of 255, so a combiner that uses this colour's alpha can draw the number
    // half transparent.
    Emit(0xFA000000u, 0xFFFFFF64u);
    Emit(0xFCFF97FFu, 0xFFFCFE38u);
    PointSegment(434, NumberFrame(gLaneRaceRunners[slot].display_number));
    CallList(gLaneRaceScene.rival_number_list);
    Render_ApplyMaterial();
    return 0;
}

int32_t LaneRace_DrawRank(int32_t event, GraphNode*) {
    if (event != 5 || gSceneCurrentObject == nullptr) {
        return 0;
    }
    if (!LaneRace_RanksShown()) {
        gSceneCurrentObject->position.z = -5000.0f;
        return 0;
    }
    const int32_t k = ActorIndex(gLaneRaceMarkerActors, 4);
    if (k < 0) {
        return 0;
    }
    const int32_t rank = gLaneRaceRunners[k].rank;
    // Ranks count from 1 and the table from 0, hence the - 1.
    const int32_t frame = gLaneRaceRankWords[LaneRace_Row(4, rank - 1)];
    Bind(0xFCFFFFFFu, 0xFFFCF238u, 387, frame, gLaneRaceScene.rank_list);
    return 0;
}

int32_t LaneRace_DrawNumber(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    // Unlike the ranks and rival numbers, the flags' numbers don't ask LaneRace_RanksShown, so
    // they stay after the finish.
    const int32_t j = ActorIndex(gLaneRaceFlagActors, 8);
    if (j < 0) {
        return 0;
    }
    Bind(0xFCFFFFFFu, 0xFFFCF238u, 434, NumberFrame(gLaneRaceFlags[j].value), gLaneRaceScene.number_list);
    return 0;
}
