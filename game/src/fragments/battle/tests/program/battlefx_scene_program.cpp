#include "battlefx_scene_program.h"

#include <cstdio>
#include <cstring>

#include "battlefx_scene_picture.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/transition.h"

namespace BattleFxScenePicture {

namespace {

// Each square drawn counter-clockwise seen from where it faces, its normal in the colour bytes.
constexpr GameVertex kSquareVertices[8] = {
    {1, kBottom, kHalf, 0, 0, 0, 127, 0, 0, 255},
    {1, kBottom, -kHalf, 0, 0, 0, 127, 0, 0, 255},
    {1, kBottom + 2 * kHalf, -kHalf, 0, 0, 0, 127, 0, 0, 255},
    {1, kBottom + 2 * kHalf, kHalf, 0, 0, 0, 127, 0, 0, 255},
    {-1, kBottom, -kHalf, 0, 0, 0, 129, 0, 0, 255},
    {-1, kBottom, kHalf, 0, 0, 0, 129, 0, 0, 255},
    {-1, kBottom + 2 * kHalf, kHalf, 0, 0, 0, 129, 0, 0, 255},
    {-1, kBottom + 2 * kHalf, -kHalf, 0, 0, 0, 129, 0, 0, 255},
};
// Static storage, so the pointer FighterSquare returns stays valid. Its callers share this one
// list, and a repeated call writes the same commands again.
Gfx g_square[4];

}  // namespace

ScreenContext* StartSceneProgram(uint32_t listBytes) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();
    Gfx_AllocDisplayLists(listBytes, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);
    return screen;
}

void FillRenderTables() {
    // Copies only as many bytes as the source holds, from the start of the table; descriptors
    // after that keep what they had.
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) mode = kOpaqueSurface;
    for (float& k : ObjectDefaultScale) k = 1.0f;
    std::memcpy(BattleFxStageLights, kStageLights, sizeof kStageLights);
}

const Gfx* FighterSquare() {
    g_square[0] = {0x01008010u, reinterpret_cast<uintptr_t>(kSquareVertices)};  // G_VTX 8 at 0
    // Triangle commands hold vertex numbers doubled: the bytes 00 02 04 name vertices 0, 1 and 2,
    // and 00 04 06 name 0, 2 and 3.
    g_square[1] = {0x06000204u, 0x00000406u};                                   // G_TRI2 (0 1 2) (0 2 3)
    g_square[2] = {0x06080A0Cu, 0x00080C0Eu};                                   // G_TRI2 (4 5 6) (4 6 7)
    // G_ENDDL; without it the reader would run on past the array.
    g_square[3] = {0xDF000000u, 0};
    return g_square;
}

// The tree is root, skeleton, then joint and material as siblings, with the list below the
// material so that it is drawn with that colour. The nodes are made in the arena, so the model
// must not outlive it.
GraphNode* OneJointModel(HeapArena* arena, const uint8_t colour[3], const Gfx* list) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    SkeletonNode* skeleton = GraphNode_InitSkeleton(arena, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    GraphNode_AddChild(root, &skeleton->node);
    const Vec3s origin = {0, 0, 0};
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    JointNode* joint = GraphNode_InitJoint(arena, nullptr, 0, 0, -1, &origin, &origin, &unit);
    GraphNode_AddChild(&skeleton->node, &joint->node);
    MaterialNode* material =
        GraphNode_InitMaterial(arena, nullptr, 0, -1, 0, -1, -1, colour[0], colour[1], colour[2], 255);
    GraphNode_AddChild(&skeleton->node, &material->node);
    GraphNode_AddChild(&material->node,
                       &GraphNode_InitSkinnedList(arena, nullptr, 1, reinterpret_cast<uint64_t>(list), 0)->node);
    return root;
}

bool LoadOverlayRows(const char* tag) {
    // The order matters: rows are bound only once the image is loaded. A partial bind, with a
    // count below kFxActionCount, is a failure too.
    if (Frag_LoadImage(kLinkRange_fragment79) == nullptr ||
        BattleFx_BindActionRows(BattleFxTestActionRows, kFxActionCount) != kFxActionCount) {
        std::fprintf(stderr, "[%s] no overlay window\n", tag);
        return false;
    }
    return true;
}

void ShowFighterModel(BattleFxFighter& fighter, GraphNode* model) {
    // Detached first, because Obj3D_Init sets up the same object again in place.
    Obj3D_Detach(&fighter.model);
    Obj3D_Init(&fighter.model, 0, fighter.shownModel, model);
    BattleFx_ResetFighterPlacement(&fighter);
    // Set after the initialisation and with an OR, so the flags already on the node stay.
    fighter.model.node.flags |= kNodeActive;
}

}  // namespace BattleFxScenePicture
