// The battle stage's light, background and scene tint: the stage's background colour value, the
// per-frame clear, the scene tint that effects set and the RGBA5551 blend toward it. Main game thread.
#pragma once

#include <cstdint>

struct GraphNode;
struct HeapArena;

struct FxSceneTint {
    uint8_t r, g, b, strength;  // strength 0: no tint
    float scale;
};
extern FxSceneTint gBattleFxTint;

// -1 black, 0 depth only, 1-0xFFFF an RGBA5551 colour, above 0xFFFF black.
extern int32_t gBattleFxBackground;

// The stage's light table row (light 1, light 2, ambient: R, G, B and an unread byte each) of the
// game data, and the tints effects put on the three (white: the table colours as they stand).
constexpr int32_t kFxStageLightRows = 32;
extern uint8_t gBattleFxLightTints[3][3];
void BattleFx_ResetLightTints();
// Entry 0's value of the stage file, kept for the stage's users.
extern int32_t gBattleFxStageValue;
// The scene's current draw pass (0, or 3 while the stage's second pass draws).
extern uint8_t gBattleFxDrawPass;

// The stage's scene graphs from the game data's two stage layouts, built in the arena; the stage
// file (a data-only image of archive 16 whose entry routine answers its value for argument 0 and
// the background value for 1) runs on the code interpreter. Without a file, or when its routine
// cannot run, both values are 0 (one line).
void BattleFx_SetUpStage(int32_t stage, HeapArena* arena, const void* stageFile);
void BattleFx_BuildSecondStageGraph(HeapArena* arena);
// A layout whose first word is 0 builds nothing (null).
GraphNode* BattleFx_BuildLayout(HeapArena* arena, const uint32_t* layout);

// Graph-node callbacks of the stage layouts: event 0 set-up, 2 before the node draws; all answer 0.
int32_t BattleFx_Light1Callback(int32_t event, GraphNode* node);
int32_t BattleFx_Light2Callback(int32_t event, GraphNode* node);
int32_t BattleFx_AmbientCallback(int32_t event, GraphNode* node);
int32_t BattleFx_DrawPass3Callback(int32_t event, GraphNode* node);
int32_t BattleFx_DrawPass0Callback(int32_t event, GraphNode* node);

// The model library's tint callback: on event 2 a model object node takes the scene scale and
// the scene tint as its blend colour (r, g, b, strength); answers 0.
int32_t ModelLib_TintCallback(int32_t event, GraphNode* node);

void BattleFx_SetSceneTint(int32_t r, int32_t g, int32_t b, int32_t strength);
void BattleFx_SetSceneScale(float scale);
uint16_t BattleFx_TintColour16(uint16_t colour);
// First in every drawn frame, at the list's write position.
void BattleFx_ClearBackground();
