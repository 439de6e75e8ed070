// The scene of the battle program (battlefx_scene_demo.cpp) and what its picture test
// (battlefx_scene_pixels_test.cpp) checks it by: stage 0 of the synthetic image (its background colour
// from the stage file), a floor lit by the stage's two lights and ambient colour, and each fighter
// a square of its side's colour standing at its home place (x -150 and +150, turned to face the
// other side), seen by the main view from kEye; the side icons show the same squares.
#pragma once

#include <cstdint>

namespace BattleFxScenePicture {

// Combine descriptor 0: the primitive colour times the shade (the lit vertex colour); every
// layer an opaque z-buffered surface.
constexpr uint8_t kShadedPrimitive[16] = {3, 15, 4, 7, 7, 7, 7, 3, 15, 15, 31, 0, 7, 7, 7, 0};
constexpr uint32_t kOpaqueSurface = 0x03022230;

// Stage 0's light table row: light 1, light 2, ambient (R, G, B and an unread byte each).
constexpr uint8_t kStageLights[12] = {160, 160, 160, 0, 60, 60, 60, 0, 60, 60, 60, 0};

// A fighter: two 60 x 60 squares in the model's y-z plane one unit apart, facing +x and -x, so that
// turned a quarter either way the one nearer the camera faces it (normals in the colour bytes, each
// drawn counter-clockwise seen from where it faces).
constexpr int16_t kHalf = 30;
constexpr int16_t kBottom = 10;
// The floor: 800 x 600 at y 0, facing up.
constexpr int16_t kFloorHalfX = 400;
constexpr int16_t kFloorHalfZ = 300;
constexpr uint8_t kSideColours[2][3] = {{255, 40, 40}, {40, 80, 255}};
constexpr uint8_t kFloorColour[3] = {60, 220, 60};

// The main view: from above and in front of the middle of the two fighters.
constexpr float kEye[3] = {0, 200, 700};
constexpr float kTarget[3] = {0, 40, 0};
constexpr float kFov = 45.0f;  // the main view's, as the scene's build sets it

// The icon cameras' distance (the square fills about half the icon's height).
constexpr float kIconDistance = 700.0f;

// The icon images are written out once their renders have reached game memory.
constexpr int32_t kIconsWrittenAt = 30;
constexpr uint16_t kIconClear = 0x4A53;

}  // namespace BattleFxScenePicture
