// The physics die: a 500-unit cube of mass 10 that falls from (0, 2000, 0) into five walls, ten
// sub-steps a frame, drawn twice (the die and a dimmed copy under the second root).
#include <cstring>

#include "fragments/double_math/rigid_body.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"

// Create sets both roots up as empty groups before BuildModels puts one model under each.
GraphNode gMgDieRoots[2];

namespace {

constexpr uint8_t kDrawsWithMatrix = 0x10;

// The die whose scene is drawn (its camera callback records the camera there).
MgPhysDie* g_die;

// The table is flat with three doubles to a row, so i = 2 reads entries 6, 7 and 8.
Vec3d Face(int32_t i) {
    return {gMgDieFaces[3 * i], gMgDieFaces[3 * i + 1], gMgDieFaces[3 * i + 2]};
}

// Both models get the same matrix from the one body. The drawn pose changes only here, so code
// that moves the body must reach this before the next draw; Roll calls it once, after its last
// sub-step.
void Pose(MgPhysDie* die) {
    for (ModelObject& m : die->models) {
        RigidBodyD_ToMatrix(&die->body, m.matrix);
        m.node.option |= kDrawsWithMatrix;
    }
}

// The die list of fragment48's data, when it ends within its rows.
void CallDieList() {
    constexpr uint32_t rows = sizeof gMgDieList / sizeof gMgDieList[0];
    for (uint32_t i = 0; i < rows; i++) {
        // A top byte of 0xDF is the F3DEX2 command that ends a display list. Without one in the
        // table nothing is appended, since the branch would run on past the last row.
        if ((gMgDieList[i].w0 >> 24) == 0xDF) {
            Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(&gMgDieList[0]));
            return;
        }
    }
}

}  // namespace

// The body keeps the props pointer, so the props must live as long as the die uses them.
// RigidBodyD_Init also zeroes both velocities and resets the orientation, so any starting motion
// has to be set after this call.
void MgPhysDie_Place(MgPhysDie* die, const RigidBodyProps* props, const Vec3d* position, double size) {
    RigidBodyD_Init(&die->body, props, position);
    die->size = size;
}

void MgPhysDie_Reset(MgPhysDie* die) {
    die->face = 0;
    const Vec3d start{0, 2000, 0};
    MgPhysDie_Place(die, &die->props, &start, kMgDieHalfSize);
    // The remainder is 0 to 5. At 0 the identity orientation from Place stands; otherwise the die
    // starts with the turn that carries row r of the table onto row 0.
    const int32_t r = Rand_GetU16() % 6;
    if (r != 0) {
        const Vec3d from = Face(r), to = Face(0);
        QuatD_FromToFull(&die->body.orientation, &from, &to);
    }
    Vec3d_Set(&die->body.velocity, 0.1, 0.2, 1.3);
    Vec3d_Set(&die->body.angular_velocity, 0.1, 0.2, 0.03);
}

// Only the orientation changes: the face GetFace returns and the model matrices stay as they were
// until other calls update them. A face outside 1 to 6 does nothing.
void MgPhysDie_SetFace(MgPhysDie* die, int32_t face) {
    if (face == 1) {
        QuatD_Identity(&die->body.orientation);
    } else if (face >= 2 && face <= 6) {
        const Vec3d from = Face(face), to = Face(0);
        QuatD_FromToFull(&die->body.orientation, &from, &to);
    }
}

int32_t MgPhysDie_GetFace(const MgPhysDie* die) {
    return die->face;
}

void MgPhysDie_BuildModels(MgPhysDie* die, GraphNode* root1, GraphNode* root2, GraphNode* graph) {
    GraphNode* roots[2] = {root1, root2};
    // Place must have set the size by now. A half size of 250 gives scale 1, and 500 would give 2.
    const float scale = float(die->size / kMgDieHalfSize);
    for (int i = 0; i < 2; i++) {
        ModelObject& m = die->models[i];
        Scene_AddObjectTo(&m, roots[i]);
        Obj3D_Init(&m, 0, -1, graph);
        m.scale = {scale, scale, scale};
    }
    Obj3D_SetColor(&die->models[1], 128, 128, 128, 255);
    Pose(die);
}

MgPhysDie* MgPhysDie_Create(HeapArena* arena) {
    for (GraphNode& root : gMgDieRoots) {
        GraphNode_InitGroup(nullptr, &root);
    }
    auto* die = static_cast<MgPhysDie*>(Heap_ArenaAlloc(arena, sizeof(MgPhysDie), 16));
    if (die == nullptr) {
        return nullptr;
    }
    // The zeroed camera pointer is what makes Roll skip the matrices until the camera callback has
    // run.
    std::memset(die, 0, sizeof *die);
    g_die = die;
    ModelArchive_LoadFileInArena(arena, kMgDieModelFile);
    die->graph = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kMgDieModelFile));
    die->scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(&gMgDieSceneLayout[0]));
    const Vec3d cube{500, 500, 500};
    // The edge is twice kMgDieHalfSize, so the inertia matches the corners that are collided. Each
    // moment comes to (250000 + 250000) * 10 / 12, about 416667.
    RigidBodyD_SetBox(&die->props, 10, &cube);
    // The props come first because Place computes the centre from their offset, and BuildModels
    // below needs the size set here.
    MgPhysDie_Reset(die);
    for (int i = 0; i < 5; i++) {
        const double* w = &gMgDieWalls[4 * i];
        PlaneD_Set(&die->walls[i].plane, w[0], w[1], w[2], w[3]);
        die->walls[i].restitution = 0.9;
        die->walls[i].friction = i == 0 ? 0.4 : 0;
    }
    MgPhysDie_BuildModels(die, &gMgDieRoots[0], &gMgDieRoots[1], die->graph);
    return die;
}

// The points are handled one after another, and each contact changes the velocity the next one
// sees. Once an impulse has a later point moving away from the wall, that point adds nothing.
void MgPhysDie_CollideCorners(MgPhysDie* die, const MgContactWall* wall, double dt) {
    const double s = die->size;
    for (int i = 0; i < 18; i++) {
        const Vec3d p{gMgDiePoints[3 * i] * s, gMgDiePoints[3 * i + 1] * s, gMgDiePoints[3 * i + 2] * s};
        RigidBodyD_CollidePoint(&die->body, &p, &wall->plane, wall->restitution, wall->friction, dt);
    }
    for (int i = 0; i < 8; i++) {
        // The three low bits of i pick the signs of x, y and z: i = 5 is binary 101 and gives (s,
        // -s, s).
        const Vec3d p{(i & 1) != 0 ? s : -s, (i & 2) != 0 ? s : -s, (i & 4) != 0 ? s : -s};
        RigidBodyD_CollidePoint(&die->body, &p, &wall->plane, wall->restitution, wall->friction, dt);
    }
}

void MgPhysDie_Roll(MgPhysDie* die, int32_t kind) {
    if (kind == 2) {
        die->face = -1;
    } else if (kind == 1) {
        die->face = Rand_GetU16() % 6 + 1;
    }
    if (die->camera != nullptr) {
        MgCam_BuildMatrices(&die->matrices, die->camera);
    }
    // The elapsed time is in sixtieths of a second, split over ten sub-steps. A counter of 2 at 60
    // frames a second gives 0.2, and at 50 it gives 0.24.
    const double dt = double(Screen_GetFrameCounter()) * 60 / double(Video_GetFrameRate()) / 10;
    const Vec3d gravity{gMgDieGravity[0], gMgDieGravity[1], gMgDieGravity[2]};
    for (int step = 0; step < 10; step++) {
        // Contacts go before the step so that the corrected velocity is the one that moves the
        // body.
        for (const MgContactWall& wall : die->walls) {
            MgPhysDie_CollideCorners(die, &wall, dt);
        }
        RigidBodyD_Step(&die->body, &gravity, dt);
    }
    Pose(die);
}

void MgPhysDie_Draw(MgPhysDie* die) {
    if (die->scene != nullptr) {
        // The camera callback takes no die argument, so the die being drawn must be recorded
        // before the scene is walked.
        g_die = die;
        Scene_DrawRoot(die->scene);
    }
}

int32_t MgPhysDie_CameraCallback(int32_t event, GraphNode* node) {
    auto* camera = reinterpret_cast<CameraNode*>(node);
    if (g_die != nullptr && node != nullptr && node->kind == kNodeCamera) {
        g_die->camera = camera;
    }
    if (event == 2 && node != nullptr && node->kind == kNodeCamera) {
        Camera_LookAt(camera, 0, 7000, 5600, 0, 0, 0, 0);
        Camera_SetPerspective(camera, 45, 64, 32768);
    }
    return 0;
}

int32_t MgPhysDie_DrawCallback(int32_t event, GraphNode*) {
    if (event == 2) {
        CallDieList();
    }
    return 0;
}

void MgPhysDie_Nop() {}
