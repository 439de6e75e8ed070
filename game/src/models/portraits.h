// Portraits: a set of small RGBA16 images, one per slot, each showing one species' model posed
// by the pose tables or the model table, rendered one slot at a time through a shared loader
// context and a scene of the set's own (built from the resident portrait layout, whose callback
// Portrait_CaptureObject hands over the model object). A slot goes pending, loading, rendered,
// settling (its image is complete only once the frame's list has run), finished. The pose tables
// are two cartridge tables of 253 rows of 12 big-endian bytes (scale x 100, turn, packed offset,
// animation frame). Game threads only (the screen's), loads through the loader thread.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"

constexpr int32_t kPoseTableBytes = 3040;
constexpr uint32_t kPoseTableRom[2] = {0x447D00, 0x4488E0};
constexpr uint8_t kNoPattern = 255;

// A slot's background routine, called with the slot's number.
using PortraitBackground = void (*)(int32_t slot);

struct PortraitSlot {
    int16_t bits;  // bit 0 pending, bit 1 a creature record rather than a species number
    int16_t turn;
    int16_t clear_color;  // RGBA5551
    uint8_t frame;
    Vec3f offset;
    float scale;
    GfxImage* image;
    uint64_t subject;  // the creature record's address or the species number
    PortraitBackground background;
};

// Option and state bits of a set.
constexpr int16_t kPortraitLoading = 0x0001;
constexpr int16_t kPortraitHueAfter = 0x0002;  // shift the finished image instead of the model
constexpr int16_t kPortraitNoHue = 0x0004;
constexpr int16_t kPortraitAlternate = 0x0100;

struct PortraitSet {
    int16_t bits;
    int16_t index;
    int16_t countdown;
    ModelLoader* loader;
    PortraitSlot* slots;
    GfxImage* depth;
    GraphNode* root;
    ModelObject* object;
    int16_t count;
    int16_t width, height;
};

// The object the portrait layout's callback captured last (event 0).
extern ModelObject* gPortraitCapturedObject;

void* Portrait_LoadPoseTable(int32_t table);
float PoseTable_GetScale(const void* table, int32_t model);
uint16_t PoseTable_GetTurn(const void* table, int32_t model);
// 1 with the row's offset, 0 with the default offset.
int32_t PoseTable_GetOffset(const void* table, int32_t model, float out[3]);
int32_t PoseTable_GetAnimFrame(const void* table, int32_t model);
void PoseTable_SetScale(void* table, int32_t model, float scale);
void PoseTable_SetTurn(void* table, int32_t model, int32_t turn);
void PoseTable_SetOffset(void* table, int32_t model, const float offset[3]);
void PoseTable_SetAnimFrame(void* table, int32_t model, int32_t frame);

PortraitSet* Portrait_Create(ModelLoader* loader, int32_t count, int32_t width, int32_t height);
void Portrait_BuildScene(PortraitSet* set, int32_t width, int32_t height);
int32_t Portrait_SetSpecies(PortraitSet* set, int32_t slot, int32_t species);
int32_t Portrait_SetCreature(PortraitSet* set, int32_t slot, const void* record);
int32_t Portrait_SetSlot(PortraitSet* set, int32_t slot, int32_t creature, uint64_t subject);
int32_t Portrait_SetPose(PortraitSet* set, int32_t slot, const void* table, int32_t species);
int32_t Portrait_SetTurn(PortraitSet* set, int32_t slot, int32_t turn);
int32_t Portrait_SetFrame(PortraitSet* set, int32_t slot, int32_t frame);
int32_t Portrait_SetOffset(PortraitSet* set, int32_t slot, const float offset[3]);
int32_t Portrait_SetScale(PortraitSet* set, int32_t slot, float scale);
int32_t Portrait_SetClearColor(PortraitSet* set, int32_t slot, int32_t color);
int32_t Portrait_SetCallback(PortraitSet* set, int32_t slot, PortraitBackground background);
void Portrait_SetNextPattern(int32_t pattern);
// One step; the index of the slot that finished, else -1.
int32_t Portrait_Update(PortraitSet* set, int32_t wait);
void Portrait_Render(PortraitSet* set, int32_t slot);
void* Portrait_GetImage(PortraitSet* set, int32_t slot);
int32_t Portrait_IsIdle(const PortraitSet* set);
int32_t Portrait_CaptureObject(int32_t event, GraphNode* node);
