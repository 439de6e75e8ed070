// The creature card's model in the entry demo (entry_demo.cpp) and what its picture test
// (entry_pixels_test.cpp) checks it by. The image's model archive gives each rental a model of
// one horizontal square (normal +y) in a material of its own colour, lit by two directional lights
// and an ambient colour that its geo layout names; the model view's layout (no row of the image
// holds it) is a camera above and in front of the origin looking down at it, so that the square,
// however the view turns it about y, keeps its centre in the middle of the view and its colour.
// The resident tables the drawing reads are the synthetic contents below, as in the models'
// picture test.
#pragma once

#include <cstdint>

namespace EntryPicture {

// Render states: combine descriptor 0 multiplies the primitive colour (the material's) by the
// shade (the lit vertex colour); every layer an opaque z-buffered surface.
constexpr uint8_t kShadedPrimitive[16] = {3, 15, 4, 7, 7, 7, 7, 3, 15, 15, 31, 0, 7, 7, 7, 0};
constexpr uint32_t kOpaqueSurface = 0x03022230;

// The square's half size (model units) and the lights (pitch and yaw in whole degrees, as the
// layout's light command takes them; colours as bytes).
constexpr int16_t kHalf = 120;
struct Light {
    int16_t pitch, yaw;
    uint8_t r, g, b;
};
constexpr Light kLights[2] = {{60, 0, 150, 60, 30}, {30, 90, 40, 90, 60}};
constexpr uint8_t kAmbient[3] = {40, 50, 60};
constexpr uint8_t kMaterial[3] = {255, 220, 120};

// The model view's camera: its target at the origin, the eye kDistance away at kPitch degrees
// above the ground plane (the view's perspective is the game's: 30 degrees, near 100).
constexpr int16_t kPitch = 50;
constexpr int16_t kDistance = 640;

// The rental the demo's rules refuse (its species left out of the rules' set): the last of the
// eight, so that the box list shows one refused candidate beside the admissible ones.
constexpr int kRefusedSpecies = 17;

// The capture callback of the view's layout: ModelView_CaptureObject in the models tests'
// overlay of the link map, which the demo links.
constexpr uint32_t kCaptureCallback = 0x80001008;

}  // namespace EntryPicture
