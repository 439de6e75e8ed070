// A camera's screen transition, drawn over the camera's children in its orthographic space: a
// cover of one colour, a fade to or from it, or a shape wipe in which the screen's texture grows
// or shrinks and turns while the rest of the viewport is covered. One step per drawn frame. The
// orthographic matrix is the current camera's (scene_graph.h); the model-view matrix is the
// fixed-point identity (Gfx_IdentityMatrix). A transition whose frame count is 0 ends at
// once, as one of a single frame does. Vertices come from the display-list buffer's tail; when
// it has no room the frame's geometry is left out and the transition still steps.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

// The 16-byte vertex the interpreter reads.
struct GameVertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GameVertex) == 16);

void Transition_Draw(CameraTransition* transition, const OrthoParams* ortho);
GameVertex* Transition_BuildQuad(const CameraTransition* transition, const OrthoParams* ortho);
GameVertex* Transition_BuildIris(CameraTransition* transition);
void Transition_DrawIris(CameraTransition* transition);
// Returns the state before the step.
int32_t Transition_DrawFade(CameraTransition* transition, const OrthoParams* ortho);
void Transition_RotatedVertex(GameVertex* vertex, const CameraTransition* transition, int32_t x, int32_t y,
                              int32_t dx, int32_t dy, int32_t s, int32_t t);
