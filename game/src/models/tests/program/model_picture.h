// The scene of the model program (model_demo.cpp) and what its picture test (model_pixels_test.cpp)
// computes the expected pixels from: a two-joint skinned model, one 80-unit square per joint
// facing the camera, lit by two directional lights and an ambient colour, each square in a
// material of its own colour; joint 1 sits 120 units along joint 0 and is turned 45 degrees
// about z, so its square shows as a diamond. The same model is drawn on the lo-res screen and
// into a model view's 64 x 64 image. The resident tables the drawing reads are the synthetic
// contents below (the image has no rows for them).
#pragma once

#include <cstdint>

namespace ModelPicture {

// Render states: combine descriptor 0 multiplies the primitive colour by the shade (the lit
// vertex colour) in cycle 1 and passes it through cycle 2, alpha from the primitive colour; every
// layer's render mode is an opaque z-buffered surface.
constexpr uint8_t kShadedPrimitive[16] = {3, 15, 4, 7, 7, 7, 7, 3, 15, 15, 31, 0, 7, 7, 7, 0};
constexpr uint32_t kOpaqueSurface = 0x03022230;

// The model: the square's half size, the joints' placement and the lights (pitch and yaw in the
// game's 16-bit angles, colours as bytes).
constexpr int16_t kHalf = 40;
constexpr int16_t kJoint0X = -60;
constexpr int16_t kJoint1X = 120;  // along joint 0
constexpr int16_t kJoint1Turn = 0x2000;
struct Light {
    uint16_t pitch, yaw;
    uint8_t r, g, b;
};
constexpr Light kLights[2] = {{0, 0, 120, 40, 20}, {0x2AAB, 0, 60, 100, 40}};
constexpr uint8_t kAmbient[3] = {40, 50, 60};
constexpr uint8_t kMaterials[2][3] = {{255, 200, 100}, {100, 220, 255}};

// The screen's camera: eye on the z axis looking at the origin; the view's from its layout.
constexpr float kFov = 30.0f;
constexpr float kNear = 100.0f;
constexpr float kFar = 12800.0f;
constexpr float kScreenDistance = 448.0f;
constexpr int16_t kViewDistance = 640;
constexpr int32_t kViewSize = 64;

// RGBA5551 colours of the screen's fill and the view's clear.
constexpr uint16_t kBackground = 0x294B;
constexpr uint16_t kViewClear = 0x4211;

// The view is drawn in the first frames only, so its image in game memory is still by the frame
// the program writes it out (MODEL_DEMO_VIEW_IMAGE=<file>: its bytes as game memory holds them).
constexpr int32_t kViewFrames = 20;
constexpr int32_t kViewWrittenAt = 30;

// The sliding model's positions along x (MODEL_DEMO_SLIDE): its first square's left edge from 140
// units left of the centre to 20 right of it, always in the picture.
constexpr float kSlideStart = -40.0f;
constexpr float kSlideRange = 160.0f;

}  // namespace ModelPicture
