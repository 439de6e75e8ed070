// What the programs with a battle scene in place of the game's main thread (battlefx_scene_demo.cpp,
// the card portraits' portraits_demo.cpp) put together alike for the picture of
// battlefx_scene_picture.h: the game thread's start, the render tables, the fighter's square, a
// one-joint model over a list, fragment79 with the harness's action rows, and a fighter shown with
// a model of its own.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "models/scene_graph.h"

struct BattleFxFighter;

namespace BattleFxScenePicture {

// On the game thread: the ROM table and the fixed message files loaded, the pads, the model
// loader thread, display-list buffers of listBytes each, and the screen opened, faded in.
ScreenContext* StartSceneProgram(uint32_t listBytes);
// The render tables: combine descriptor 0 the shaded primitive, every layer an opaque surface,
// every object's default scale 1, stage 0's lights.
void FillRenderTables();
// The fighter's two squares (kHalf, kBottom) as a display list.
const Gfx* FighterSquare();
// A one-joint model: skeleton, joint at the origin, a material of the colour over the list.
GraphNode* OneJointModel(HeapArena* arena, const uint8_t colour[3], const Gfx* list);
// fragment79 loaded and its action rows bound to the harness's; false, with "[tag] no overlay
// window" on standard error, when either fails.
bool LoadOverlayRows(const char* tag);
// The fighter's model replaced by this one, placed at home and shown.
void ShowFighterModel(BattleFxFighter& fighter, GraphNode* model);

}  // namespace BattleFxScenePicture
