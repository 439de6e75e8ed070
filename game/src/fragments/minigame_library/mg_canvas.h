// Canvases and panels. A canvas is an actor whose picture is painted into an image of its own (a
// 16-bit render target) every frame and then shown in the 3D scene as a textured quad; the canvas
// pool renders every live canvas before the scene is drawn. A panel is a rounded, coloured
// rectangle drawn from the four corner pictures of sprite file 447, meeting along the middle.
// Images and lists come from the game heap at spawn and live until the screen's heap region is
// popped. Game main thread only.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "fragments/minigame_library/mg_actor.h"

struct GfxImage;
struct MgCanvas;

using MgCanvasDraw = void (*)(MgCanvas* canvas);

// One per slot, the value of the slot's model object.
struct MgCanvas {
    Gfx* list;        // the image as a textured quad, its texture named by the spawn's address
    GfxImage* image;  // the render target
    MgCanvasDraw draw;
    void* data;
};

struct MgCanvasPool {
    MgActorPool pool;
    MgCanvas* canvases;
};

struct MgPanel {
    uint16_t width;
    uint16_t height;
    uint8_t colour[4];  // R, G, B, A
};

constexpr int32_t kMgPanelSpriteFile = 447;

// False when the heap has no room for the slots and records.
bool MgCanvasPool_Create(MgCanvasPool* pool, int32_t n);
// Null (and nothing allocated) when the pool is full.
MgActor* MgCanvas_Spawn(MgCanvasPool* pool, MgActorUpdate update, uint64_t address, int32_t width, int32_t height,
                        MgCanvasDraw draw, void* data);
void MgCanvasPool_Render(MgCanvasPool* pool);

void MgPanel_LoadSprites();
void MgPanel_Init(MgPanel* panel, int32_t width, int32_t height, uint32_t colour);
// Into the current colour image at its origin.
void MgPanel_Draw(const MgPanel* panel);
