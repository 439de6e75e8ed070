// Drawing the scene graph: each frame a screen advances the frame counter (the resident
// gGameFrameNumber, which the effect clock and the battle objects read too) and draws its roots.
// The walk is depth-first; every active node is turned into display-list commands at the write
// position of the current display-list buffer. Cameras set the viewport, scissor and
// projections, layer groups open the render layers (render_layers.h), transform nodes push
// matrices and list nodes draw their lists through the layers. Every matrix, viewport and look-at
// record comes from the tail of the frame's display-list buffer, so drawing makes no heap
// allocation; a tail allocation that fails leaves its item out.
//
// A draw table holds the 30 kinds' routines (the model kinds are scene_models.cpp). One matrix
// stack and one scale stack serve all drawing (32 levels each). A push past level 31 skips the
// subtree with one "[scene] matrix stack full" line. The program hands the drawing its trace calls
// (frame interpolation tag, cross-check camera, word and mesh records) through
// GameHooks::set_trace_calls, which installs them with Scene_SetTraceHooks. A node that needs a
// camera (fill, depth clear, distance range, billboard) draws nothing without one; a switch
// without children draws nothing. Game threads only, one draw at a time.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"
#include "models/scene_graph.h"

constexpr int32_t kMatrixLevels = 32;
constexpr int32_t kJointMatrices = 128;

struct MatrixStack {
    MtxF levels[kMatrixLevels];
    MtxF joint_chain[kMatrixLevels];  // the unscaled chain of a joint level
    void* fixed[kMatrixLevels];       // the fixed-point form of each level, in the list's tail
    uint8_t chain_flags[kMatrixLevels];
    int32_t index;
};
struct ScaleStack {
    Vec3f entries[kMatrixLevels];
    int32_t index;
};

extern MatrixStack gMatrixStack;
extern ScaleStack gScaleStack;
extern void* gJointMatrices[kJointMatrices];
extern uint32_t gSceneDrawMode;
extern GraphNode* gSceneCurrentLayerGroup;
// The nearest enclosing camera, scene, perspective layer group and model object of a visit.
extern GraphNode* gSceneVisitCamera;
extern GraphNode* gSceneVisitScene;
extern GraphNode* gSceneVisitLayers;
extern GraphNode* gSceneVisitObject;
// The shared slot of scale matrices that a precomputing skeleton reuses.
extern void* gSceneScaleMatrixSlot;
// The skeleton being drawn (its precompute flag steers the scale nodes).
extern SkeletonNode* gSceneCurrentSkeleton;

// What the drawing reports to the frame interpolation and the cross-check tracer; the program
// installs them, unset entries are skipped.
struct SceneTraceHooks {
    void (*tag_context)(uint64_t node) = nullptr;
    void (*camera)(uint32_t side, const uint32_t* perspective5, const uint32_t* eye3, const uint32_t* target_up6) =
        nullptr;
    void (*projection)(const uint32_t* perspective16, const uint32_t* view16) = nullptr;
    // A model object: model number, option byte, animation frame word, rotation, position and scale.
    void (*object)(uint16_t model, uint32_t option, uint32_t frame, const int16_t* rotation, const uint32_t* position,
                   const uint32_t* scale) = nullptr;
};
void Scene_SetTraceHooks(const SceneTraceHooks& hooks);

using SceneDrawFunction = void (*)(GraphNode* node);
constexpr int32_t kSceneDrawKinds = 30;
// The draw function of each node kind (kinds 9 and 12 draw nothing, their children neither).
extern SceneDrawFunction gSceneDrawTable[kSceneDrawKinds];

void Scene_DrawRoot(GraphNode* root);
void Scene_NextFrame();
void Scene_SetDrawMode(uint32_t word);
int32_t Scene_IsSceneStamped();
void Scene_VisitTree(GraphNode* node, int32_t event);
void Scene_DrawChildren(GraphNode* node);
// The draw function of a node's kind (nothing for a kind without one).
void Scene_DrawNode(GraphNode* node);
const SceneTraceHooks& Scene_TraceHooks();

void Scene_DrawGroup(GraphNode* node);
void Scene_DrawLink(GraphNode* node);
void Scene_DrawScene(GraphNode* node);
void Scene_DrawCamera(GraphNode* node);
void Scene_DrawOrthoLayers(GraphNode* node);
void Scene_DrawPerspLayers(GraphNode* node);
void Scene_DrawLayerChildren(GraphNode* node);
void Scene_DrawFill(GraphNode* node);
void Scene_DrawDepthClear(GraphNode* node);
void Scene_DrawRange(GraphNode* node);
void Scene_DrawSwitch(GraphNode* node);
void Scene_DrawTransform(GraphNode* node);
void Scene_DrawScale(GraphNode* node);
void Scene_DrawMatrixList(GraphNode* node);
void Scene_DrawBillboard(GraphNode* node);
void Scene_DrawList(GraphNode* node);
void Scene_DrawAttachPoint(GraphNode* node);
// The lighting and model kinds (scene_models.cpp).
void Scene_DrawFog(GraphNode* node);
void Scene_DrawLight(GraphNode* node);
void Scene_DrawAmbient(GraphNode* node);
void Scene_DrawLightRestore(GraphNode* node);
void Scene_DrawSkeleton(GraphNode* node);
void Scene_DrawJoint(GraphNode* node);
void Scene_DrawSkinnedList(GraphNode* node);
void Scene_DrawObject(GraphNode* node);
void Scene_DrawMaterial(GraphNode* node);
void Scene_DrawShadow(GraphNode* node);
// The joint pre-pass of a precomputing skeleton: fills the joint matrix table, draws nothing.
void Scene_PrepassChildren(GraphNode* node);
void Scene_PrepassJoint(GraphNode* node);
void Scene_PrepassScale(GraphNode* node);

// Matrix stack: each operation writes the new level's fixed-point matrix into memory (or, given
// none, into 64 bytes of the list's tail) and returns it; null when the level is past the last
// or no memory could be had (the level then has no fixed-point form).
void* MtxStack_Reset(void* memory);
void* MtxStack_ConvertTop(void* memory);
void* MtxStack_LoadTop(const MtxF matrix, void* memory);
void* MtxStack_PushMul(const MtxF matrix, void* memory);
void* MtxStack_PushScale(float x, float y, float z, void* memory);
// Pushes a level holding the matrix as it is; false, with nothing pushed, past the last level.
bool MtxStack_PushRaw(const MtxF matrix, void* memory);
// Takes the current level off (never below level 0).
void MtxStack_Pop();
// Level index + n for n <= 0 (null above 0 or below level 0); level n for n below 32.
float (*MtxStack_GetRelative(int32_t n))[4];
float (*MtxStack_Get(int32_t n))[4];

void ScaleStack_Reset();
void ScaleStack_Push(float x, float y, float z);
void ScaleStack_Pop();

void Obj3D_AddAttachPoint(int32_t id);
// The first attach point of the object with that id (copied to out when given); null when absent.
const Vec3f* Obj3D_FindAttachPoint(ModelObject* object, int32_t id, Vec3f* out);
