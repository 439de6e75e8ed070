// The program with the battle scene in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the overlay's window loaded from the synthetic image with its
// action rows, the scene built by BattleFx_BuildScene on the real loader thread (stage 0, species
// 1 and 2), then stepped and drawn every frame. The scene's pieces the image has no layouts for
// are put together here (battlefx_scene_picture.h): the stage graph (the main view over a floor lit by
// the stage's light and ambient callbacks, the scene root with the fighters), the icon graphs,
// and a square model with a colour per side on each fighter and icon. With
// BATTLEFX_SCENE_ICONS=<file> both icon images are written out of game memory at kIconsWrittenAt.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battlefx_scene_picture.h"
#include "fragments/battle/battle_fx_actions.h"
#include "fragments/battle/battle_fx_frame.h"
#include "fragments/battle/battle_fx_scene.h"
#include "fragments/battle/battle_fx_stage.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/transition.h"
#include "testing/BattleFxStageViews.h"

namespace {

using namespace BattleFxScenePicture;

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
constexpr GameVertex kFloorVertices[4] = {
    {-kFloorHalfX, 0, kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {kFloorHalfX, 0, kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {kFloorHalfX, 0, -kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {-kFloorHalfX, 0, -kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
};
constexpr Vec3f kOrigin = {0, 0, 0};
constexpr Vec3s kStraight = {0, 0, 0};
constexpr Vec3f kUnit = {1.0f, 1.0f, 1.0f};

Gfx g_square[4];
Gfx g_floor[3];

void BuildLists() {
    g_square[0] = {0x01008010u, reinterpret_cast<uintptr_t>(kSquareVertices)};  // G_VTX 8 at 0
    g_square[1] = {0x06000204u, 0x00000406u};                                   // G_TRI2 (0 1 2) (0 2 3)
    g_square[2] = {0x06080A0Cu, 0x00080C0Eu};                                   // G_TRI2 (4 5 6) (4 6 7)
    g_square[3] = {0xDF000000u, 0};
    g_floor[0] = {0x01004008u, reinterpret_cast<uintptr_t>(kFloorVertices)};
    g_floor[1] = {0x06000204u, 0x00000406u};
    g_floor[2] = {0xDF000000u, 0};
}

void FillTables() {
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) mode = kOpaqueSurface;
    for (float& k : ObjectDefaultScale) k = 1.0f;
    std::memcpy(BattleFxStageLights, kStageLights, sizeof kStageLights);
}

// A one-joint model: skeleton, joint at the origin, a material of the colour over one list.
GraphNode* BuildModel(HeapArena* arena, const uint8_t colour[3], const Gfx* list) {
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

void WriteIcons() {
    const char* path = std::getenv("BATTLEFX_SCENE_ICONS");
    if (path == nullptr) return;
    if (FILE* f = std::fopen(path, "wb")) {
        for (int side = 0; side < 2; side++) std::fwrite(gBattleScene.iconImages[side], 2, 32 * 32, f);
        std::fclose(f);
        std::fprintf(stderr, "[battlefx-scene] icons written\n");
    }
}

void RunScene(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 1, 1, 1);
    Screen_Open(screen);
    Screen_SetFadeState(0);
    FillTables();
    BuildLists();
    if (Frag_LoadImage(kLinkRange_fragment79) == nullptr ||
        BattleFx_BindActionRows(BattleFxTestActionRows, kFxActionCount) != kFxActionCount) {
        std::fprintf(stderr, "[battlefx-scene] no overlay window\n");
        return;
    }
    std::memset(&gTurnRing.playing, 0, sizeof gTurnRing.playing);
    gTurnRing.playing.card[0].displaySpecies = 1;
    gTurnRing.playing.card[1].displaySpecies = 2;
    if (BattleFx_BuildScene(screen, 0, &gTurnRing.playing) != 1) {
        std::fprintf(stderr, "[battlefx-scene] no scene\n");
        return;
    }
    HeapArena* arena = Heap_CreateArena(0x8000, 0);
    if (arena == nullptr) return;
    for (int side = 0; side < 2; side++) {
        BattleFxFighter& f = gBattleScene.fighters[side];
        GraphNode* model = BuildModel(arena, kSideColours[side], g_square);
        Obj3D_Detach(&f.model);
        Obj3D_Init(&f.model, 0, f.shownModel, model);
        BattleFx_ResetFighterPlacement(&f);
        f.model.node.flags |= kNodeActive;
        ModelObject* icon = gBattleScene.iconModels[side];
        Obj3D_Detach(icon);
        Obj3D_Init(icon, side + 1, f.shownModel, model);
        icon->rotation = Vec3s{0, 0x4000, 0};  // the square toward the icon camera
        icon->node.flags |= kNodeActive;
        // The icon camera a little further off than the image's record, to frame the whole square.
        gBattleScene.iconCameraRecords[side].distance = kIconDistance;
        gBattleScene.iconCameraRecords[side].targetY = kBottom + kHalf;
        BattleFx_AimIconCamera(gBattleScene.iconCameras[side], &f);
        gBattleScene.iconGraphs[side] = Testing::BuildStageView(arena, gBattleScene.iconCameras[side], side + 1, nullptr);
        gBattleScene.iconCameras[side]->node.flags |= 0x10;  // one render
        std::fprintf(stderr, "[battlefx-scene] side %d at %.1f %.1f %.1f\n", side, double(f.model.position.x),
                     double(f.model.position.y), double(f.model.position.z));
    }
    ModelObject* floor = GraphNode_InitObject(arena, nullptr, -1, &kOrigin, &kStraight, &kUnit);
    Obj3D_Init(floor, 0, -1, BuildModel(arena, kFloorColour, g_floor));
    floor->node.flags |= kNodeActive;
    Camera_LookAt(gBattleScene.mainView, kEye[0], kEye[1], kEye[2], kTarget[0], kTarget[1], kTarget[2], 0);
    gBattleScene.stageGraphs[0] = Testing::BuildStageView(arena, gBattleScene.mainView, 0, &floor->node);
    for (int32_t frame = 0;; frame++) {
        Screen_BeginDraw();
        BattleFx_StepScene();
        BattleFx_DrawScene();
        if (frame == kIconsWrittenAt) WriteIcons();
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunScene);
    return true;
}();

}  // namespace
