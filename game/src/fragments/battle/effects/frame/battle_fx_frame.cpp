// The battle scene's set-up, frame steps, draw and side icons.
#include "fragments/battle/effects/frame/battle_fx_frame.h"

#include <cstdio>
#include <cstring>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/archive.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "pending/pending.h"

namespace {

constexpr uint16_t kButtonStart = 0x1000;
// For the icon cameras this bit is a one-time request: BattleFx_SetUpIconView sets it and
// BattleFx_RenderIcon clears it once the picture is drawn.
constexpr uint8_t kCameraDraw = 0x10;
// In 16-bit RGBA this is 9, 9, 9 of 31 with the alpha bit set: an opaque dark grey.
constexpr uint16_t kIconClearColour = 0x4A53;
constexpr int32_t kIconSize = 32;
constexpr uint32_t kStageArchive = 16;

// One depth image serves both icons, so they have to be rendered one after the other.
GfxImage* gIconDepth;
BATTLE_OVERLAY_VARIABLE(gIconDepth);

// Reports a failure but still returns null, so each caller has to test the result.
void* Alloc(uint32_t size) {
    void* block = Heap_Alloc(size, 0);
    if (block == nullptr) std::fprintf(stderr, "[battlefx] scene build: %u bytes not available\n", size);
    return block;
}

// Null means the memory was not available; BattleFx_BuildScene tests its four cameras together
// after making them.
CameraNode* NewCamera(int32_t x, int32_t y, int32_t width, int32_t height, float fov, float nearPlane,
                      float farPlane) {
    void* memory = Alloc(sizeof(CameraNode));
    if (memory == nullptr) return nullptr;
    CameraNode* camera = Camera_Init(nullptr, memory, x, y, width, height);
    Camera_SetPerspective(camera, fov, nearPlane, farPlane);
    return camera;
}

bool Drawn(const CameraNode* camera) { return camera != nullptr && (camera->node.flags & kCameraDraw) != 0; }

// Cheap to call in each step, since BattleFx_RenderIcon returns at once while its camera's draw
// bit is clear.
void RenderIcons() {
    for (int32_t side = 0; side < 2; side++) BattleFx_RenderIcon(gBattleScene.iconGraphs[side], gBattleScene.iconImageRecords[side]);
}

// A nonzero viewRectY means the views lie one above the other and the bar is horizontal; otherwise
// it is vertical at viewRectX. The bar is 2 pixels thick and straddles the border: y = 120 covers
// rows 119 and 120. Each colour takes four bytes of the table.
void DrawDivider() {
    const uint8_t* top = &BattleFxDividerColours[0];
    const uint8_t* bottom = &BattleFxDividerColours[4];
    const BattleCameraControl* second = gBattleCamSecond;
    const int32_t y = second != nullptr ? second->viewRectY : 0;
    if (y != 0) {
        const int32_t margin = engine_widescreen_margin_px();
        if (margin > 0) {
            Gfx_Append(&gGfxWritePos, 0x00520003, 0);
            // The bar grows by the margin on both sides: a margin of 53 starts it at -53 with a
            // width of 426. The tags enclose this rectangle only; the 320-pixel bar is drawn
            // without them.
            Window_DrawGradientRect(-margin, y - 1, 320 + 2 * margin, 2, top, bottom);
            Gfx_Append(&gGfxWritePos, 0x00520000, 0);
        } else {
            Window_DrawGradientRect(0, y - 1, 320, 2, top, bottom);
        }
    } else {
        Window_DrawGradientRect((second != nullptr ? second->viewRectX : 0) - 1, 0, 2, 240, top, bottom);
    }
}

}  // namespace

bool BattleFx_SceneReady() { return gBattleScene.built != 0; }

// The mask keeps the index within the two records whatever side is passed.
GfxImage* BattleFx_GetIconImageRecord(int32_t side) { return gBattleScene.iconImageRecords[side & 1]; }

// The built mark stays 0 until the last step, so an early return leaves the scene's steps and draw
// doing nothing. The modules run twice: event 0 before the loaders exist, event 3 once the
// loaders, the species archive and the turn record are in place.
int32_t BattleFx_BuildScene(void* screenContext, int32_t stage, BattleTurnRecord* record) {
    gBattleScene.built = 0;
    // The fighters act only through the overlay's action rows; without them the battle plays
    // without a scene.
    if (gBattleFxActions.rows == nullptr || gBattleFxActions.count == 0) {
        std::fprintf(stderr, "[battlefx] no action table: the battle plays without its scene\n");
        return 0;
    }
    auto* screen = static_cast<ScreenContext*>(screenContext);
    gBattleScene.stage = stage;
    // The shared icon depth image lies over the screen's depth memory when there is one.
    gIconDepth = static_cast<GfxImage*>(Alloc(sizeof(GfxImage)));
    if (gIconDepth == nullptr) return 0;
    GfxImage* screenDepth = screen != nullptr && screen->frame_buffers[0] != nullptr ? screen->frame_buffers[0]->depth
                                                                                     : nullptr;
    // Without a screen depth image the icons get 32 * 32 * 2 = 2048 bytes of their own, two for
    // each pixel.
    void* depthPixels = screenDepth != nullptr ? screenDepth->pixels : Alloc(kIconSize * kIconSize * 2);
    if (depthPixels == nullptr) return 0;
    Gfx_InitImage(gIconDepth, 0, 2, kIconSize, kIconSize, depthPixels);
    for (int32_t side = 0; side < 2; side++) {
        gBattleScene.iconImageRecords[side] = Gfx_AllocImage(0, 2, kIconSize, kIconSize, 0);
        if (gBattleScene.iconImageRecords[side] == nullptr) {
            std::fprintf(stderr, "[battlefx] scene build: no icon image\n");
            return 0;
        }
        Gfx_AttachDepthImage(gBattleScene.iconImageRecords[side], gIconDepth);
        // This points into the image record's own pixels; it is not a copy.
        gBattleScene.iconImages[side] = static_cast<uint16_t*>(gBattleScene.iconImageRecords[side]->pixels);
    }

    gBattleScene.mainView = NewCamera(0, 20, 320, 100, 45, 20, 6400);
    gBattleScene.secondView = NewCamera(0, 120, 320, 100, 45, 20, 6400);
    gBattleScene.iconCameras[0] = NewCamera(30, -80, kIconSize, kIconSize, 10, 10, 1280);
    gBattleScene.iconCameras[1] = NewCamera(260, -80, kIconSize, kIconSize, 10, 10, 1280);
    if (gBattleScene.mainView == nullptr || gBattleScene.secondView == nullptr || gBattleScene.iconCameras[0] == nullptr ||
        gBattleScene.iconCameras[1] == nullptr) {
        return 0;
    }
    // The battle starts with a single view: the main camera, made 100 lines high, is widened to
    // the whole screen and the second camera is not drawn.
    Camera_SetViewport(gBattleScene.mainView, 0, 0, 320, 240);
    gBattleScene.mainView->node.flags |= kCameraDraw;
    gBattleScene.secondView->node.flags &= uint8_t(~kCameraDraw);

    Scene_InitRoots();
    ModelLoader_Init();

    // The stage and icon graphs in an arena of all free heap, trimmed to what they took. The stage
    // file is loaded first, into a block of its own: loading takes temporary heap too.
    RomArchive* stages = Archive_Open(RomTable_GetOffset(kStageArchive), 0, kArchiveIndexOnly, 1);
    const void* stageFile = stages != nullptr ? Archive_LoadEntry(nullptr, stages, uint32_t(stage)) : nullptr;
    HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize()), 0);
    if (arena == nullptr) {
        std::fprintf(stderr, "[battlefx] scene build: no heap for the stage\n");
        return 0;
    }
    BattleFx_SetUpStage(stage, arena, stageFile);
    BattleFx_BuildSecondStageGraph(arena);
    gBattleScene.iconGraphs[0] = BattleFx_BuildLayout(arena, BattleFxIconLayoutA);
    gBattleScene.iconGraphs[1] = BattleFx_BuildLayout(arena, BattleFxIconLayoutB);
    // The arena took all the free heap, so it can be trimmed only after the last graph is built,
    // and must be before the allocations below, which need the memory it gives back.
    Heap_TrimArena(arena);

    BattleFx_FighterModule(0);
    BattleCam_Run(0, gBattleScene.mainView, gBattleScene.secondView);
    // BattleCam_Run's result is not looked at here; a null main camera control is the sign that
    // its set-up failed.
    if (gBattleCamMain == nullptr) return 0;
    BattleFx_IconViews(0, gBattleScene.iconCameras[0], gBattleScene.iconCameras[1]);
    // Event 0 of the icon views allocated these two models, and a failed allocation shows up only
    // as a null pointer here.
    if (gBattleScene.iconModels[0] == nullptr || gBattleScene.iconModels[1] == nullptr) return 0;
    BattleFx_EffectProcess(0, gBattleScene.mainView, 0);

    for (int32_t side = 0; side < 2; side++) {
        gBattleScene.loaders[side] = ModelLoader_Create(5);
        // The scene and the fighter hold the same loader, not one each.
        gBattleScene.fighters[side].loader = gBattleScene.loaders[side];
        gBattleScene.speciesRecords[side] = static_cast<uint8_t*>(Alloc(kSpeciesRecordSize));
        if (gBattleScene.loaders[side] == nullptr || gBattleScene.speciesRecords[side] == nullptr) return 0;
        // Clears the heap's leftover bytes, so that they cannot be read as animation numbers.
        std::memset(gBattleScene.speciesRecords[side], 0, kSpeciesRecordSize);
    }
    gBattleScene.thirdLoader = ModelLoader_Create(2);
    gBattleScene.decoyLoader = ModelLoader_CreateFixed(kDecoyModel);
    if (gBattleScene.thirdLoader == nullptr || gBattleScene.decoyLoader == nullptr) return 0;
    // The effect parts come through the scene's parts loader: without it no request would ever be
    // sent, and every handler that waits for its parts would wait for ever.
    ModelParts_Init(&gBattleFxParts, gBattleScene.thirdLoader);
    ModelLoader_RequestModel(gBattleScene.decoyLoader, kDecoyModel, 0);
    // Waiting here means the decoy's model has been dealt with before the event 3 calls and the
    // first step.
    ModelLoader_WaitModel(gBattleScene.decoyLoader);

    gBattleScene.speciesArchive = Archive_Open(RomTable_GetOffset(0), 0, kArchiveIndexOnly, 1);
    // Must be set before event 3 of the icon views, because BattleFx_SetUpIconModel reads the
    // side's DVs from it.
    gBattleScene.record = record;

    // The fighters go before the icon views, which read each fighter's shownModel, loader and icon
    // camera.
    BattleFx_FighterModule(3);
    BattleCam_Run(3, gBattleScene.mainView, gBattleScene.secondView);
    BattleFx_IconViews(3, gBattleScene.iconCameras[0], gBattleScene.iconCameras[1]);
    BattleFx_EffectProcess(3, gBattleScene.mainView, 0);
    gBattleScene.built = 1;
    return 1;
}

// Clears the pause switch, so a pause left on by BattleFx_StepScenePausable does not last into
// ordinary steps. The icons are rendered after the fighters have moved, so a model changed in this
// step gets its new picture in the same step.
void BattleFx_StepScene() {
    if (gBattleScene.built == 0) return;
    gBattleScene.pauseSwitch = 0;
    gBattleScene.stepFlag = 0;
    BattleFx_FighterModule(2);
    BattleCam_Run(2, gBattleScene.mainView, gBattleScene.secondView);
    RenderIcons();
    BattleFx_EffectProcess(2, gBattleScene.mainView, 0);
}

void BattleFx_StepScenePausable() {
    if (gBattleScene.built == 0) return;
    // The exclusive or turns the pause on with one press and off with the next. It comes before
    // the test below, so a press takes effect in the same frame.
    if ((Input_Pressed(0) & kButtonStart) != 0) gBattleScene.pauseSwitch ^= 1;
    if (gBattleScene.pauseSwitch == 0) {
        BattleFx_FighterModule(30);
        BattleCam_Run(2, gBattleScene.mainView, gBattleScene.secondView);
        RenderIcons();
        BattleFx_EffectProcess(2, gBattleScene.mainView, 0);
        return;
    }
    // While paused, the fighters and cameras are still called. The flag is cleared first, so only
    // a value set during those calls lets the icons and effects go on in this frame.
    gBattleScene.stepFlag = 0;
    BattleFx_FighterModule(30);
    BattleCam_Run(2, gBattleScene.mainView, gBattleScene.secondView);
    if (gBattleScene.stepFlag != 0) BattleFx_RenderIcon(gBattleScene.iconGraphs[0], gBattleScene.iconImageRecords[0]);
    if (gBattleScene.stepFlag != 0) BattleFx_RenderIcon(gBattleScene.iconGraphs[1], gBattleScene.iconImageRecords[1]);
    if (gBattleScene.stepFlag != 0) BattleFx_EffectProcess(2, gBattleScene.mainView, 0);
}

void BattleFx_StepFightersLate() { BattleFx_FighterModule(5); }

void BattleFx_DrawScene() {
    if (gBattleScene.built == 0) return;
    BattleFx_ClearBackground();
    // The frame counter stands still during a pause, except in a frame for which stepFlag was set.
    if (gBattleScene.pauseSwitch == 0 || gBattleScene.stepFlag != 0) Scene_NextFrame();
    if (Drawn(gBattleScene.mainView) && gBattleScene.stageGraphs[0] != nullptr) Scene_DrawRoot(gBattleScene.stageGraphs[0]);
    // Draw phase 4 is called directly, after the main stage graph; a graph node can ask for a
    // phase through BattleFx_EffectDrawCallback while its graph is drawn.
    BattleFx_EffectProcess(5, gBattleScene.mainView, 4);
    if (Drawn(gBattleScene.secondView)) {
        if (gBattleScene.stageGraphs[1] != nullptr) Scene_DrawRoot(gBattleScene.stageGraphs[1]);
        if (Drawn(gBattleScene.secondView)) DrawDivider();
    }
}

// Side icons.

void BattleFx_AllocIconObjects() {
    for (int32_t side = 0; side < 2; side++) {
        gBattleScene.iconModels[side] = static_cast<ModelObject*>(Alloc(sizeof(ModelObject)));
        if (gBattleScene.iconModels[side] != nullptr) std::memset(gBattleScene.iconModels[side], 0, sizeof(ModelObject));
    }
}

// Rebuilds the side's icon model from what the fighter shows now. The picture itself changes only
// when BattleFx_RenderIcon next runs with the camera's draw bit set.
void BattleFx_SetUpIconModel(BattleFxFighter* fighter) {
    const int32_t side = Battle_IsOpponentSide(fighter);
    ModelObject* icon = gBattleScene.iconModels[side];
    if (icon == nullptr) return;
    // The icon leaves its old graph before it is given a new one.
    Obj3D_Detach(icon);
    ModelLoader* loader = fighter->shownModel == kDecoyModel ? gBattleScene.decoyLoader : fighter->loader;
    GraphNode* graph = loader != nullptr ? ModelLoader_GetModelGraph(loader) : nullptr;
    if (graph != nullptr) {
        Obj3D_Init(icon, side == 0 ? 1 : 2, fighter->shownModel, graph);
    } else {
        // Without a graph the icon still gets its scene id and model number, so the calls below
        // work on the right species.
        icon->scene_id = int16_t(side == 0 ? 1 : 2);
        icon->model = fighter->shownModel;
    }
    // Without a turn record the variant is worked out from DVs of 0.
    const uint16_t dv = gBattleScene.record != nullptr ? gBattleScene.record->card[side].dvs : 0;
    Obj3D_SetPatternVariant(icon, fighter->shownModel, dv);
    if (loader != nullptr) Obj3D_LoadAnimation(loader, icon, 0);
    // The frame can be set only after animation 0 is loaded; it picks the pose for the still
    // picture.
    if (fighter->iconCamera != nullptr) Anim_SetFrame(icon, fighter->iconCamera->frame);
    icon->node.option &= uint8_t(~0x40);
    // At the origin, the icon camera's target coordinates are measured from the model itself.
    icon->position = Vec3f{0, 0, 0};
}

// The eye is found from the target by distance, pitch and yaw, so moving the target shifts the
// whole view without changing its angle.
void BattleFx_AimIconCamera(CameraNode* camera, BattleFxFighter* fighter) {
    if (camera == nullptr || fighter->iconCamera == nullptr) return;
    const FxIconCamera& r = *fighter->iconCamera;
    const Vec3f target{r.targetX, r.targetY, 0};
    Vec3f eye;
    Vec3f_AddPolar(&target, &eye, r.distance, r.pitch, r.yaw);
    Camera_LookAt(camera, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0);
}

// Use this after a model change: it also sets the draw bit, without which BattleFx_RenderIcon
// keeps the old picture.
void BattleFx_SetUpIconView(CameraNode* camera, BattleFxFighter* fighter) {
    BattleFx_SetUpIconModel(fighter);
    BattleFx_AimIconCamera(camera, fighter);
    if (camera != nullptr) camera->node.flags |= kCameraDraw;
}

// Only events 0 and 3 do anything; 0 allocates the models and 3 puts them in the scene, so 0 has
// to come first.
int32_t BattleFx_IconViews(int32_t event, CameraNode* camera0, CameraNode* camera1) {
    if (event == 0) {
        BattleFx_AllocIconObjects();
    } else if (event == 3) {
        CameraNode* cameras[2] = {camera0, camera1};
        for (int32_t side = 0; side < 2; side++) {
            ModelObject* icon = gBattleScene.iconModels[side];
            if (icon == nullptr) continue;
            Scene_AddObject(icon);
            BattleFx_SetUpIconModel(&gBattleScene.fighters[side]);
            BattleFx_AimIconCamera(cameras[side], &gBattleScene.fighters[side]);
        }
    }
    return 0;
}

// The side is found from the image, and an image other than side 1's record counts as side 0. A
// clear draw bit means the picture already made is kept.
void BattleFx_RenderIcon(GraphNode* root, GfxImage* image) {
    const int32_t side = image == gBattleScene.iconImageRecords[1] ? 1 : 0;
    CameraNode* camera = gBattleScene.iconCameras[side];
    if (camera == nullptr || image == nullptr || (camera->node.flags & kCameraDraw) == 0) return;
    const int16_t saved[4] = {camera->x, camera->y, camera->width, camera->height};
    // The camera's usual place, such as (30, -80), lies outside the small image, so the viewport
    // moves to its corner for this drawing and is put back afterwards.
    Camera_SetViewport(camera, 0, 0, kIconSize, kIconSize);
    // Kept so that later commands draw to the earlier target again and not into the icon.
    GfxImage* previous = Gfx_GetColorImage();
    Gfx_SetColorImage(&gGfxWritePos, image);
    Gfx_ClearScreen(&gGfxWritePos, kIconClearColour);
    if (root != nullptr) Scene_DrawRoot(root);
    // Ends the request, so the icon is not drawn again in the next step.
    camera->node.flags &= uint8_t(~kCameraDraw);
    Camera_SetViewport(camera, saved[0], saved[1], saved[2], saved[3]);
    if (previous != nullptr) Gfx_SetColorImage(&gGfxWritePos, previous);
}

int32_t BattleFx_SideOfDrawnObject() {
    const ModelObject* object = gSceneCurrentObject;
    if (object == nullptr) return 0;
    for (int32_t side = 0; side < 2; side++) {
        const BattleFxFighter& f = gBattleScene.fighters[side];
        if (object == &f.model || object == &f.echoA || object == &f.echoB || object == &f.propModel ||
            object == gBattleScene.iconModels[side]) {
            return side;
        }
    }
    // Other results than 1 give side 0, which is also the answer for an object that belongs to
    // neither fighter.
    const int32_t shapeSide = BattleFx_ShapeSide(object);
    return shapeSide == 1 ? 1 : 0;
}

namespace {

// The seven commands of the drawn side's icon frame; false without an icon image.
bool IconFrameCommands(int32_t frame, uint32_t w0[7], uint64_t w1[7]) {
    const GfxImage* image = gBattleScene.iconImageRecords[BattleFx_SideOfDrawnObject()];
    if (image == nullptr) return false;
    const uint32_t w = image->width, h = image->height;
    // Frames lie one after another at two bytes a pixel: for a 32 x 32 image, frame 1 starts 2048
    // bytes in and frame 2 at 4096.
    const uint64_t address = reinterpret_cast<uint64_t>(image->pixels) + uint64_t(uint32_t(frame)) * w * h * 2;
    // The row length in 64-bit words, four 16-bit pixels to a word and rounded up: a width of 32
    // gives 35 / 4 = 8.
    const uint32_t line = (w + 3) / 4;
    // RGBA 16-bit, clamped both ways (cm 2), no mask, no shift.
    const uint32_t words0[7] = {0xFD100000u | (w - 1), 0xF5100000u, 0xE6000000u, 0xF4000000u,
                                0xE7000000u, 0xF5100000u | line << 9, 0xF2000000u};
    // Sizes are given as the last pixel in quarter-pixel units, so a width of 32 becomes 31 << 2 =
    // 124.
    const uint64_t words1[7] = {address, 0x07000000u | 2u << 18 | 2u << 8, 0,
                                0x07000000u | ((w - 1) << 2) << 12 | ((h - 1) << 2), 0, 2u << 18 | 2u << 8,
                                ((w - 1) << 2) << 12 | ((h - 1) << 2)};
    for (int32_t i = 0; i < 7; i++) w0[i] = words0[i], w1[i] = words1[i];
    return true;
}

}  // namespace

// Writes straight into the caller's list, which needs room for seven commands. Without an icon
// image it writes nothing and returns the same position, so the caller can carry on from the
// result either way.
Gfx* BattleFx_LoadIconFrame(Gfx* commands, int32_t frame) {
    uint32_t w0[7];
    uint64_t w1[7];
    if (commands == nullptr || !IconFrameCommands(frame, w0, w1)) return commands;
    for (int32_t i = 0; i < 7; i++) {
        commands[i].w0 = w0[i];
        commands[i].w1 = w1[i];
    }
    return commands + 7;
}

// The node's value is the frame number, and the side comes from the object being drawn, so one
// graph can serve both fighters.
int32_t BattleFx_IconFrameCallback(int32_t event, GraphNode* node) {
    uint32_t w0[7];
    uint64_t w1[7];
    // Through the list's own appends, which keep to the buffer.
    if (event == 5 && node != nullptr && IconFrameCommands(int32_t(node->callback_value), w0, w1)) {
        for (int32_t i = 0; i < 7; i++) Gfx_Append(&gGfxWritePos, w0[i], w1[i]);
    }
    return 0;
}

// The node's value selects the effect draw phase, so a node's place in the graph decides when that
// phase is drawn.
int32_t BattleFx_EffectDrawCallback(int32_t event, GraphNode* node) {
    if (event == 2 && node != nullptr) BattleFx_EffectProcess(5, gBattleScene.mainView, int32_t(node->callback_value));
    return 0;
}
