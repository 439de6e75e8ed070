// A stage view as the game data's stage and icon layouts would build it, for the scene's picture
// program and benchmark (the synthetic image has no layouts): the camera, a scene of the given
// pass, perspective layers with two lights and the ambient colour on the stage's callbacks, then
// the extra node given (or none) and a link to the first scene root with the model objects.
#pragma once

#include <cstdint>

#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "models/objects.h"
#include "models/scene_graph.h"

namespace Testing {

inline GraphNode* BuildStageView(HeapArena* arena, CameraNode* camera, int32_t pass, GraphNode* extra = nullptr) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    GraphNode_AddChild(root, &camera->node);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, pass);
    GraphNode_AddChild(&camera->node, &scene->node);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 1);
    GraphNode_AddChild(&scene->node, layers);
    LightNode* light1 = GraphNode_InitLight(arena, nullptr, 0, 0, 0, 0, 0, 255);
    LightNode* light2 = GraphNode_InitLight(arena, nullptr, 0, 0, 0, 0, 0, 255);
    AmbientNode* ambient = GraphNode_InitAmbient(arena, nullptr, 0, 0, 0);
    GraphNode_AddChild(layers, &light1->node);
    GraphNode_AddChild(layers, &light2->node);
    GraphNode_AddChild(layers, &ambient->node);
    GraphNode_SetCallback(&light1->node, reinterpret_cast<uint64_t>(&BattleFx_Light1Callback), 0);
    GraphNode_SetCallback(&light2->node, reinterpret_cast<uint64_t>(&BattleFx_Light2Callback), 0);
    GraphNode_SetCallback(&ambient->node, reinterpret_cast<uint64_t>(&BattleFx_AmbientCallback), 0);
    if (extra != nullptr) GraphNode_AddChild(layers, extra);
    GraphNode_AddChild(layers, &GraphNode_InitLink(arena, nullptr, &gSceneRoot1)->node);
    return root;
}

}  // namespace Testing
