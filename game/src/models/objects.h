// Model objects: the two resident scene roots (1 the 3D objects, 2 the overlay objects), adding
// objects to them, attaching and detaching a loaded model, the object's colour, fade, pattern and
// animations, and the parts-list requests screens make through a loader context. A model's
// descriptor comes from its graph root (the object's first child): the cached host form, else
// the cartridge form its entry routine answers. Game threads only.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"

extern GraphNode gSceneRoot1;
extern GraphNode gSceneRoot2;

void Scene_InitRoots();
// The object starts inactive, with model number -1 (0 for overlay objects) and the resident
// default placement (ObjectDefaultPosition, ObjectDefaultRotation, ObjectDefaultScale).
ModelObject* Scene_AddObject(void* memory);
ModelObject* Scene_AddObjectTo(void* memory, GraphNode* parent);
ModelObject* Scene_AddOverlayObject(void* memory);

int32_t Obj3D_Init(ModelObject* object, int32_t scene_id, int32_t model, GraphNode* graph);
void Obj3D_Detach(ModelObject* object);
// object none: the object being drawn (gSceneCurrentObject).
void* Obj3D_GetModelInfo(ModelObject* object, int32_t index);
void* Obj3D_GetEffectTable(ModelObject* object);
int32_t Obj3D_SetColor(ModelObject* object, int32_t r, int32_t g, int32_t b, int32_t a);
int32_t Obj3D_SetColor2(ModelObject* object, int32_t r, int32_t g, int32_t b, int32_t a);
void Obj3D_SetFade(ModelObject* object, int32_t value);
void Obj3D_SetEnvMode(ModelObject* object, int32_t value);
int32_t Obj3D_SetPatternVariant(ModelObject* object, int32_t species, int32_t value);
int32_t Pattern_ForSpecies(int32_t species, int32_t value);

int32_t Obj3D_SetAnimation(ModelObject* object, int32_t n);
int32_t Obj3D_LoadAnimation(ModelLoader* loader, ModelObject* object, int32_t n);
int32_t Obj3D_SetTexAnim(ModelObject* object, int32_t n);
// The model's skeletal (texture 0) or texture (texture 1) animations as its descriptor lists them,
// in either form: their number (0 without a descriptor) and the header address of entry n (a
// console address or a host pointer; 0 outside the list).
int32_t Obj3D_CountAnimations(const ModelObject* object, int32_t texture);
uint64_t Obj3D_GetAnimationHeader(const ModelObject* object, int32_t texture, int32_t n);


struct ModelPartsRequest {
    ModelLoader* loader;
    uint8_t state;  // bit 7 set up, bit 6 in flight, bit 5 wait when issued, bit 4 done
    const int16_t* ids;
    PartsEntry** output;
};
void ModelParts_Init(ModelPartsRequest* request, ModelLoader* loader);
void ModelParts_SetRequest(ModelPartsRequest* request, const int16_t* ids, PartsEntry** output);
void ModelParts_ClearDone(ModelPartsRequest* request);
void ModelParts_Issue(ModelPartsRequest* request);
int32_t ModelParts_Poll(ModelPartsRequest* request);
