// The program with the battle scene in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the overlay's window loaded from the synthetic image with its
// action rows, the scene built by BattleFx_BuildScene on the real loader thread (stage 0, species
// 1 and 2), then stepped and drawn every frame. The scene's pieces the image has no layouts for
// are put together here and in battlefx_scene_program.h (battlefx_scene_picture.h): the stage
// graph (the main view over a floor lit by the stage's light and ambient callbacks, the scene root
// with the fighters), the icon graphs, and a square model with a colour per side on each fighter
// and icon. With
// BATTLEFX_SCENE_ICONS=<file> both icon images are written out of game memory at kIconsWrittenAt.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battlefx_scene_picture.h"
#include "battlefx_scene_program.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/state/turn_records.h"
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

constexpr GameVertex kFloorVertices[4] = {
    {-kFloorHalfX, 0, kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {kFloorHalfX, 0, kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {kFloorHalfX, 0, -kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
    {-kFloorHalfX, 0, -kFloorHalfZ, 0, 0, 0, 0, 127, 0, 255},
};
constexpr Vec3f kOrigin = {0, 0, 0};
constexpr Vec3s kStraight = {0, 0, 0};
constexpr Vec3f kUnit = {1.0f, 1.0f, 1.0f};

Gfx g_floor[3];

void BuildFloor() {
    g_floor[0] = {0x01004008u, reinterpret_cast<uintptr_t>(kFloorVertices)};
    g_floor[1] = {0x06000204u, 0x00000406u};
    g_floor[2] = {0xDF000000u, 0};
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
    ScreenContext* screen = StartSceneProgram(100352);
    FillRenderTables();
    const Gfx* square = FighterSquare();
    BuildFloor();
    if (!LoadOverlayRows("battlefx-scene")) return;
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
        GraphNode* model = OneJointModel(arena, kSideColours[side], square);
        ShowFighterModel(f, model);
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
    Obj3D_Init(floor, 0, -1, OneJointModel(arena, kFloorColour, g_floor));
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
