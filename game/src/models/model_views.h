// Model views: one creature model, animated, in a rectangle of its own: the view renders the
// model into its own RGBA16 colour image (with its own depth image) that the screen draws as a
// picture. The player turns it with the d-pad or the C buttons; 120 frames after the last input
// it turns by itself, speeding up by 16 units a frame to 256. A view owns a scene built from the
// resident model-view layout (whose callback ModelView_CaptureObject hands over the model
// object) and uses a loader context the screen made. Game threads only (the screen's).
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"

struct ModelView;
using ModelViewBackground = void (*)(ModelView* view);

constexpr uint8_t kViewCButtons = 0x01;
constexpr uint8_t kViewPlayerTurns = 0x02;
constexpr uint8_t kViewAutoTurn = 0x04;
constexpr uint16_t kViewCreature = 0x0001;
constexpr uint16_t kViewOutstanding = 0x0002;

struct ModelView {
    uint8_t control;  // kView* bits
    uint8_t load;     // bit 0: wait for a requested model and attach it at once
    int16_t clear_color;
    int16_t width, height;
    ModelViewBackground background;
    int16_t countdown;
    int16_t speed;
    float scale;
    ModelLoader* loader;
    GraphNode* root;
    ModelObject* object;
    GfxImage* image;
    GfxImage* depth;
    uint16_t request;
    uint64_t subject;  // the creature record's address or the species number
};

// The request record of the enhancement card model: its state bits.
struct ModelRequest {
    uint16_t bits;
};

// The object the model-view layout's callback captured last (event 0).
extern ModelObject* gModelViewCapturedObject;

ModelView* ModelView_Create(ModelLoader* loader, int32_t width, int32_t height);
void ModelView_BuildScene(ModelView* view, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t ModelView_SetClearColor(ModelView* view, int32_t color);
int32_t ModelView_SetBackground(ModelView* view, ModelViewBackground background);
int32_t ModelView_Request(ModelView* view, int32_t creature, uint64_t subject, int32_t post);
int32_t ModelView_SetCreature(ModelView* view, const void* record);
int32_t ModelView_SetSpecies(ModelView* view, int32_t species);
int32_t ModelView_UseSpecies(ModelView* view, int32_t species);
int32_t ModelView_ShareModel(ModelView* view, const ModelView* other);
int32_t ModelView_Poll(ModelView* view);
void ModelView_Attach(ModelView* view);
void* ModelView_Render(ModelView* view);
void ModelView_UpdateControls(ModelView* view);
void ModelView_DrawBackground(ModelView* view);
// Turns the two angles by the held buttons (C buttons with the flag, else the d-pad); 1 when one
// of the four was held.
int32_t ModelView_RotateByPad(int32_t c_buttons, int16_t* rotation_x, int16_t* rotation_y);
void ModelView_AutoRotateStep(ModelView* view);
int32_t ModelView_CaptureObject(int32_t event, GraphNode* node);
// The debug control mode (0 off; 1-6 let d-pad left and right adjust one value of the shown object).
void ModelView_SetDebugControl(int32_t mode);
int32_t ModelView_GetDebugControl();

void ModelRequest_Init(ModelRequest* request);
// Fills the request from a creature record or a species number; answers the model and its hue.
int32_t ModelRequest_Prepare(ModelRequest* request, int32_t creature, uint64_t subject, uint32_t* hue);
void ModelRequest_ClearPending(ModelRequest* request);
