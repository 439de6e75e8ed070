// The battle scene's set-up, its per-frame update and draw, the pause switch of the move-playing
// state and the two side icons (32 x 32 pictures of each fighter that the HUD shows). Main game
// thread; the presentation loop calls one step and one draw per frame.
//
// BattleFx_BuildScene sets up the views, icon images and cameras, the loaders and the species
// archive; without the overlay's action rows, or on a failed allocation, it answers 0 with one
// "[battlefx]" line and the battle plays without its scene. In the pausable step START toggles the
// pause. BattleFx_DrawScene draws the background, the frame counter, the stage graphs and the
// divider between the two views, with the 0x52 tag pair in wide screen. A side icon is rendered
// once after a model change; the icon frame is a texture load.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_scene.h"

struct GfxImage;
struct Gfx;

// 1 when the scene was built; 0 after a failed allocation (steps and draw then do nothing).
int32_t BattleFx_BuildScene(void* screen, int32_t stage, BattleTurnRecord* record);
void BattleFx_StepScene();
void BattleFx_StepScenePausable();
void BattleFx_DrawScene();
void BattleFx_StepFightersLate();
bool BattleFx_SceneReady();

int32_t BattleFx_IconViews(int32_t event, CameraNode* camera0, CameraNode* camera1);
void BattleFx_AllocIconObjects();
void BattleFx_SetUpIconModel(BattleFxFighter* fighter);
void BattleFx_AimIconCamera(CameraNode* camera, BattleFxFighter* fighter);
void BattleFx_RenderIcon(GraphNode* root, GfxImage* image);
// The side's icon image record (32 x 32, 16-bit).
GfxImage* BattleFx_GetIconImageRecord(int32_t side);

// The side of the model object being drawn: a fighter's own objects (its model, echoes, prop and
// icon) name their fighter, an effect shape its owner particle's fighter; 0 for anything else.
int32_t BattleFx_SideOfDrawnObject();
// Frame n of the drawn object's side's 16-bit icon image as a texture load into render tile 0;
// answers the position after the seven commands.
Gfx* BattleFx_LoadIconFrame(Gfx* commands, int32_t frame);
// Graph-node callbacks: on event 5 the icon frame of the node's value into the current display
// list; on event 2 the effect draw phase of the node's value. Both answer 0.
int32_t BattleFx_IconFrameCallback(int32_t event, GraphNode* node);
int32_t BattleFx_EffectDrawCallback(int32_t event, GraphNode* node);
