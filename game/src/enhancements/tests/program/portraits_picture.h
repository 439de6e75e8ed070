// The battle of the portraits program (portraits_demo.cpp), what its picture test
// (portraits_pixels_test.cpp) checks it by: three creatures a side, each species' model in the
// image a double-sided square of its own colour (the test writes them), seen by the portrait
// layout's camera from in front and a little above; and the plain layout of the portraits' tests
// and benchmark.
#pragma once

#include <cstdint>

namespace PortraitsPicture {

constexpr int kSpecies[2][3] = {{1, 2, 3}, {4, 5, 6}};
// Species 1-6: the colour of its model's square.
constexpr uint8_t kColours[7][3] = {
    {0, 0, 0}, {250, 60, 60}, {60, 230, 60}, {250, 220, 40}, {70, 110, 255}, {240, 90, 240}, {60, 230, 230},
};
// The scene's ambient light (every channel): the squares show their colour times kAmbient / 255.
constexpr uint32_t kAmbient = 220;
// The capture callback of the layout (Portrait_CaptureObject in the presentation tests' map).
constexpr uint32_t kCaptureAddress = 0x80001000;

// The portrait layout: a root, its camera (field of view 30, aimed at (0, 30, 0) from 250 away,
// 10 degrees above), a scene with an ambient colour and a perspective layer group holding the
// model object that the capture callback hands over.
inline void PutLayout(uint32_t* layout) {
    const uint32_t w[] = {0x09000000, 0x05000000, 0x0B00001E, 0, (160u << 16) | 160, 30u, 10u, 250u,
                          0x05000000, 0x0D000000, 0x05000000, 0x16000000 | kAmbient << 16 | kAmbient << 8 | kAmbient, 0x0F000000, 0x05000000, 0x1F000000,
                          0, 0, 0, (100u << 16) | 100, 100u << 16, 0x08000000, kCaptureAddress, 0, 0x06000000,
                          0x06000000, 0x06000000, 0x06000000, 0x01000000};
    for (uint32_t i = 0; i < sizeof w / sizeof w[0]; i++) layout[i] = w[i];
}

// The same layout plainer, for the tests and the benchmark that check the portraits' commands
// rather than a picture: a 32 x 32 view with the camera at its defaults and no ambient colour.
inline void PutPlainLayout(uint32_t* layout) {
    const uint32_t w[] = {0x09000000, 0x05000000, 0x0B00001E, 0, (32u << 16) | 32, 0, 0, 0, 0x05000000, 0x0D000000,
                          0x05000000, 0x0F000000, 0x05000000, 0x1F000000, 0, 0, 0, (100u << 16) | 100, 100u << 16,
                          0x08000000, kCaptureAddress, 0, 0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000};
    for (uint32_t i = 0; i < sizeof w / sizeof w[0]; i++) layout[i] = w[i];
}

}  // namespace PortraitsPicture
